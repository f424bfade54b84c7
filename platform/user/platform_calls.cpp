// The calls of platform.h: starting and stopping the platform on a backend, and the queries drivers and
// tests make about native windows. It stands above every other part of USER, which it starts and resets.
#include <algorithm>
#include <cassert>

#include "codepage.h"
#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"
#include "user/clipboard.h"
#include "user/cursor_icon.h"
#include "user/menu_resources.h"
#include "user/message_queue.h"
#include "user/modal.h"
#include "user/paint.h"
#include "user/session.h"
#include "user/window_class.h"
#include "user/window_registry.h"

using namespace user;

HINSTANCE PlatformStart(Backend* backend, const PlatformOptions& options) {
  if (started()) PlatformStop();
  if (!backend) return HINSTANCE();
  // Every slot but watchFd is required: the platform calls them without looking.
  assert(backend->createWindow && backend->destroyWindow && backend->showWindow && backend->present &&
         backend->setCursor && backend->setIcon && backend->waitEvent && backend->getClipboardText &&
         backend->setClipboardText && backend->clearClipboard && backend->windowPosition);
  currentSession() = Session{backend, options, true};
  gdi::setScreen(options.numColours, options.screenWidth, options.screenHeight);
  FdWatcher watcher;
  if (backend->watchFd) watcher = [backend](int fd, bool watch) { backend->watchFd(backend->self, fd, watch); };
  HINSTANCE instance = KernelStartInstance(options.desktop, std::move(watcher));
  // A later instance cannot do without the classes it would take over, so one that does not check out
  // makes this start a first instance, which registers them anew.
  if (kernel::ModuleRegistry* module = KernelPreviousInstance() ? KernelModule() : nullptr) {
    auto classes = module->classes();
    auto usable = [](const auto& c) { return classFrom(c.first, c.second).has_value(); };
    if (!std::all_of(classes.begin(), classes.end(), usable))
      KernelStartAsFirst("a window class of the running instances does not check out");
  }
  return instance;
}

HINSTANCE PlatformPreviousInstance() { return KernelPreviousInstance(); }

PlatformModuleState PlatformModule() {
  PlatformModuleState state;
  if (!started()) return state;
  if (kernel::ModuleRegistry* module = KernelModule()) {
    state.instances = module->liveCount();
    state.sharedObjects = int(module->objectHandles().value_or(std::vector<uint16_t>{}).size());
  } else {
    state.instances = 1;
    state.sharedObjects = gdi::localSharedObjects();
  }
  return state;
}

void PlatformStop() {
  if (!started()) return;
  destroyAllWindowsSilently();
  resetPaint();
  resetQueue();
  resetClipboard();
  resetMenus();
  resetCursorsAndIcons();
  gdi::reset();
  KernelReset();
  faults::Reset();
  resetClasses();
  currentSession() = Session{};
}

std::string PlatformTextToUtf8(const char* text) { return codepage::Windows1252ToUtf8(text ? text : ""); }
std::string PlatformOemTextToUtf8(const char* text) { return codepage::CodePage437ToUtf8(text ? text : ""); }

std::vector<PlatformControl> PlatformControls(HWND hwnd) {
  std::vector<PlatformControl> controls;
  if (!messageBoxControls(hwnd, &controls)) dialogControls(hwnd, &controls);
  return controls;
}

PlatformCounts PlatformLiveCounts() {
  PlatformCounts counts;
  counts.windows = int(windowRegistry().windows.size());
  counts.windowRecords = counts.windows + int(windowRegistry().destroyed.size());
  counts.gdiObjects = gdi::liveObjects();
  counts.localBlocks = KernelLocalBlocks();
  counts.globalBlocks = KernelGlobalBlocks();
  return counts;
}

bool PlatformFailCall(const char* function, int nth) {
  if (!faults::Known(function) || nth < 0) return false;
  faults::Arm(function, nth);
  return true;
}

std::string PlatformValidUtf8(std::string_view text) { return codepage::ValidUtf8(text); }

HWND PlatformWindowOf(int native) {
  Window* w = findByNative(native);
  return w ? w->handle : HWND();
}

int PlatformNativeWindow(HWND hwnd, int* clientX, int* clientY) {
  Window* w = findWindowRecord(hwnd);
  if (!w) return 0;
  if (clientX) *clientX = w->clientX;
  if (clientY) *clientY = w->clientY;
  return w->native;
}
