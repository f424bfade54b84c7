// The table of injected failures behind fault_points.h.
#include "fault_points.h"

#include <cstring>
#include <string>
#include <vector>

namespace faults {

namespace {

// Every function that checks for an injected failure: what start-up creates and loads, and what Copy and
// Paste call on the clipboard's way.
constexpr const char* kFaultPoints[] = {
    "GetDC",          "GetTextMetrics", "CreateCompatibleDC", "CreateCompatibleBitmap", "CreateSolidBrush",
    "CreateBitmap",   "CreatePatternBrush", "LoadCursor",     "LoadAccelerators",       "LoadString",
    "LocalAlloc",     "RegisterClass",  "OpenClipboard",      "GlobalAlloc",            "GlobalLock",
};

struct Armed {
  std::string function;
  int nth;        // 0: every call
  int calls = 0;  // calls seen since it was armed
};

std::vector<Armed> g_armed;

}  // namespace

bool Known(const char* function) {
  if (!function) return false;
  for (const char* name : kFaultPoints) {
    if (std::strcmp(name, function) == 0) return true;
  }
  return false;
}

bool g_anyArmed = false;

bool CountCall(const char* function) {
  bool fails = false;
  for (Armed& armed : g_armed) {
    if (armed.function != function) continue;
    ++armed.calls;
    if (armed.nth == 0 || armed.calls == armed.nth) fails = true;
  }
  return fails;
}

void Arm(const char* function, int nth) {
  g_armed.push_back(Armed{function, nth});
  g_anyArmed = true;
}

void Reset() {
  g_armed.clear();
  g_anyArmed = false;
}

}  // namespace faults
