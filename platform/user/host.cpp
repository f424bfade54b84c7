// The host side: starting and stopping the platform on a backend, and the queries drivers and tests
// make about native windows.
#include "codepage.h"
#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"
#include "user/user_internal.h"

namespace user {

namespace {

// Starts and stops the platform, and answers queries about what is alive in it. PlatformStart
// stores the backend and options in g_state, sets the GDI screen, then starts a kernel instance;
// PlatformStop undoes this and puts g_state back to its defaults. Other code reaches the same
// state through State(), with Started() telling whether it is in use.
UserState g_state;
bool g_started = false;

}  // namespace

UserState& State() { return g_state; }
bool Started() { return g_started; }

}  // namespace user

using namespace user;

HINSTANCE PlatformStart(Backend* backend, const PlatformOptions& options) {
  // A running platform is stopped before the backend is checked, so a null backend also ends the
  // old session.
  if (g_started) PlatformStop();
  if (!backend) return HINSTANCE();
  g_state.backend = backend;
  g_state.options = options;
  g_started = true;
  GdiSetScreen(options.numColours, options.screenWidth, options.screenHeight);
  FdWatcher watcher;
  // The watcher keeps the raw backend pointer, so the backend must outlive it; without a watchFd
  // callback it stays empty.
  if (backend->watchFd) watcher = [backend](int fd, bool watch) { backend->watchFd(backend->self, fd, watch); };
  return KernelStartInstance(options.desktop, std::move(watcher));
}

HINSTANCE PlatformPreviousInstance() { return KernelPreviousInstance(); }

PlatformModuleState PlatformModule() {
  PlatformModuleState state;
  if (!g_started) return state;
  if (kernel::ModuleRegistry* module = KernelModule()) {
    state.instances = module->liveCount();
    // A handle list that can't be had counts as zero shared objects.
    state.sharedObjects = int(module->objectHandles().value_or(std::vector<uint16_t>{}).size());
  } else {
    state.instances = 1;
    state.sharedObjects = GdiLocalSharedObjects();
  }
  return state;
}

void PlatformStop() {
  if (!g_started) return;
  // Teardown runs while g_state is still filled: the loop below reads screenDCs from it, so it is
  // replaced only after the resets.
  DestroyAllWindowsSilently();
  for (HDC hdc : g_state.screenDCs) GdiDeleteSurfaceDC(hdc);
  ResetQueue();
  ResetClipboard();
  ResetMenus();
  ResetCursorsAndIcons();
  GdiReset();
  KernelReset();
  faults::Reset();
  g_state = UserState{};
  g_started = false;
}

std::string PlatformTextToUtf8(const char* text) { return codepage::Windows1252ToUtf8(text ? text : ""); }
std::string PlatformOemTextToUtf8(const char* text) { return codepage::CodePage437ToUtf8(text ? text : ""); }

PlatformCounts PlatformLiveCounts() {
  PlatformCounts counts;
  counts.windows = int(g_state.windows.size());
  // Destroyed windows whose records are still held count here too: 3 live and 2 destroyed give
  // windows 3, windowRecords 5.
  counts.windowRecords = counts.windows + int(g_state.destroyed.size());
  counts.gdiObjects = GdiLiveObjects();
  counts.localBlocks = KernelLocalBlocks();
  counts.globalBlocks = KernelGlobalBlocks();
  return counts;
}

bool PlatformFailCall(const char* function, int nth) {
  // An unknown name or a negative count arms nothing; zero is accepted.
  if (!faults::Known(function) || nth < 0) return false;
  faults::Arm(function, nth);
  return true;
}

std::string PlatformValidUtf8(std::string_view text) { return codepage::ValidUtf8(text); }

HWND PlatformWindowOf(int native) {
  Window* w = FindByNative(native);
  return w ? w->handle : HWND();
}

int PlatformNativeWindow(HWND hwnd, int* clientX, int* clientY) {
  Window* w = FindWindowRecord(hwnd);
  // Zero means no such window, and the outputs are left untouched.
  if (!w) return 0;
  if (clientX) *clientX = w->clientX;
  if (clientY) *clientY = w->clientY;
  return w->native;
}
