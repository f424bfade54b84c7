// tallix.wasm: the program for the web page. The page's module (tallix.js) calls tallix_run, which starts
// the platform on the web backend and runs the real WinMain; whenever the program waits for input it
// reports the calculator's state, which the page mirrors for screen readers and tests read, and, when the
// page keeps the stack, the kept state's text whenever it changed.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "machine_state_json.h"
#include "platform.h"
#include "resources/resources.h"
#include "shell/face.h"
#include "web_backend.h"
#include "win16res.h"

extern "C" {
// The state line (UTF-8 JSON, as tallix-headless's `state` prints it), each time the program is idle.
__attribute__((import_module("tallix"), import_name("idle"))) void WebIdle(const char* json, int length);
// 1 when the page's address turns on typing on the keypad (?keyboard=1), as --keyboard does on the desktop.
__attribute__((import_module("tallix"), import_name("keyboard_entry"))) int WebKeyboardEntry();
// 1 when the page keeps the stack and the modes between visits (?keep=1 or its switch).
__attribute__((import_module("tallix"), import_name("keep_state"))) int WebKeepState();
// Copies at most `limit` bytes of the kept text into buffer; returns the text's whole length in bytes
// (0 when nothing is kept).
__attribute__((import_module("tallix"), import_name("kept_state_read"))) int WebKeptStateRead(char* buffer, int limit);
__attribute__((import_module("tallix"), import_name("kept_state_write"))) void WebKeptStateWrite(const char* text,
                                                                                                 int length);
}

namespace {

bool Keep = false;
std::string LastKept;   // the text in the page's storage, as read or last written

std::string ReadKept() {
  std::string text(size_t(KeptStateMaxBytes) + 1, '\0');
  int length = WebKeptStateRead(text.data(), int(text.size()));
  // A longer text is cut one byte past the limit, which the parser then refuses.
  text.resize(size_t(std::max(0, std::min(length, int(text.size())))));
  LastKept = text;
  return text;
}

// The kept state at start-up: nothing when nothing is kept; a damaged text is one line on the console and
// a fresh start, and is replaced at the next wait.
std::optional<KeptState> RestoreKept() {
  std::string text = ReadKept();
  if (text.empty()) return std::nullopt;
  std::string why;
  std::optional<KeptState> kept = ParseKeptState(text, &why);
  if (!kept)
    std::fprintf(stderr, "tallix: not using the kept state in the page's storage (%s); starting fresh\n",
                 why.c_str());
  return kept;
}

// Writes the registers and modes to the page's storage when they differ from what it holds.
void WriteKept() {
  std::string kept = FormatKeptState(CurrentKeptState());
  if (kept != LastKept) WebKeptStateWrite(kept.data(), int(kept.size()));
  LastKept = kept;
}

}  // namespace

// The page's switches changed while the program runs: typing on the keypad, and keeping the state, which
// from now on is written whenever it changes (what was kept before is not read again).
extern "C" __attribute__((export_name("tallix_set_options"))) void TallixSetOptions(int keyboard, int keep) {
  SetKeyboardEntry(keyboard != 0);
  if (keep && !Keep) LastKept.clear();
  Keep = keep != 0;
}

// Runs the program to its end and returns WinMain's result. The page may run it again afterwards.
extern "C" __attribute__((export_name("tallix_run"))) int TallixRun() {
  WebBackend backend;
  PlatformOptions options;
  WebBackend::screenSize(&options.screenWidth, &options.screenHeight);
  HINSTANCE instance = PlatformStart(backend.table(), options);
  RegisterResources(&TallixResources);
  Keep = WebKeepState() != 0;
  LastKept.clear();
  ShellOptions shellOptions;
  shellOptions.keyboardEntry = WebKeyboardEntry() != 0;
  // Written at every wait (below) rather than at the end: a closed tab ends the program without one.
  if (Keep) shellOptions.restoreState = RestoreKept;
  SetShellOptions(std::move(shellOptions));
  std::string last;
  backend.setIdle([instance, &last] {
    if (Keep) WriteKept();
    std::string json = MachineStateJson(instance);
    if (json == last) return;
    last = json;
    WebIdle(json.data(), int(json.size()));
  });
  static char commandLine[] = "";
  int result = WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  return result;
}
