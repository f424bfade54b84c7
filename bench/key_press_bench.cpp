// Rows of whole key presses: the real program on the in-memory backend, a click on a key timed from the
// moment its events are queued until the program waits for input again with everything presented. The
// baseline is a memset of as many pixels as the press repaints.
#include <cstdio>
#include <cstring>
#include <vector>

#include "allocation_count.h"
#include "headless.h"
#include "measure.h"
#include "platform.h"
#include "resources/resources.h"
#include "shell/geometry.h"
#include "shell/face.h"

namespace bench {
namespace {

constexpr int kSwapKey = 102;    // x<->y: the stack changes, the panel shows the new X
constexpr int kShiftKey = 100;   // f: every label changes, so the whole keypad is repainted
constexpr int kWarmUp = 201;

struct KeyPressRun {
  // The samples have their room from the start, so the allocations counted are the program's.
  KeyPressRun(HeadlessBackend& b, int n) : backend(b), samples(n) {
    swap.reserve(size_t(n)), panelFill.reserve(size_t(n));
    shift.reserve(2 * size_t(n)), keypadFill.reserve(2 * size_t(n));
  }
  HeadlessBackend& backend;
  int samples;
  std::vector<double> swap, shift, panelFill, keypadFill;
  std::vector<uint32_t> panelPixels, keypadPixels;
  int step = 0;            // clicks queued so far
  int pendingKey = 0;      // the key whose click is being handled, 0 for none
  BackendWindow window = 0;
  Clock::time_point clickStart;
  unsigned long long allocationsAtStart = 0, allocationsMeasured = 0;
  bool closed = false;

  // x<->y, f, f, x<->y, ...: the second f ends the shift, so that x<->y always acts unshifted (a key
  // that ends a shift repaints the keypad too).
  int total() const { return kWarmUp + 3 * samples; }
  static int keyAt(int step) { return step % 3 ? kShiftKey : kSwapKey; }

  void queueClick(int keyCode) {
    if (!window) window = backend.windows().front();
    int clientX = 0, clientY = 0;
    PlatformNativeWindow(PlatformWindowOf(window), &clientX, &clientY);
    int row = (keyCode - 100) / 9, column = (keyCode - 100) % 9;
    RECT key = KeyRect(row, column);
    BackendEvent event;
    event.window = window;
    event.x = clientX + (key.left + key.right) / 2;
    event.y = clientY + (key.top + key.bottom) / 2;
    event.type = BackendEvent::MouseMove;
    backend.push(event);
    event.type = BackendEvent::MouseDown;
    backend.push(event);
    event.type = BackendEvent::MouseUp;
    backend.push(event);
    pendingKey = keyCode;
  }

  double fill(std::vector<uint32_t>& pixels) {
    Clock::time_point start = Clock::now();
    std::memset(pixels.data(), 0xFF, pixels.size() * sizeof pixels[0]);
    Keep(pixels.data());
    return NanosSince(start);
  }

  // The backend's input source: called whenever the program has handled all input and presented.
  bool next() {
    if (pendingKey) {
      double elapsed = NanosSince(clickStart);
      // Only what the program allocated while it handled the click (not the queueing of its events).
      if (step > kWarmUp) allocationsMeasured += AllocationCount() - allocationsAtStart;
      if (step > kWarmUp) (pendingKey == kSwapKey ? swap : shift).push_back(elapsed);
      pendingKey = 0;
    }
    if (step == total()) {
      if (closed) return false;
      closed = true;
      BackendEvent close;
      close.type = BackendEvent::Close;
      close.window = window;
      backend.push(close);
      return true;
    }
    if (panelPixels.empty()) {
      panelPixels.resize(size_t(DisplayRect.right - DisplayRect.left) * (DisplayRect.bottom - DisplayRect.top));
      keypadPixels.resize(size_t(KeypadWidth()) * KeypadHeight());
    }
    int key = keyAt(step);
    if (step >= kWarmUp) {
      if (key == kSwapKey)
        panelFill.push_back(fill(panelPixels));
      else
        keypadFill.push_back(fill(keypadPixels));
    }
    ++step;
    queueClick(key);
    allocationsAtStart = AllocationCount();
    clickStart = Clock::now();
    return true;
  }
};

}  // namespace

void KeyPressRows(std::vector<Row>& rows, int samples) {
  std::fprintf(stderr, "bench: key presses on the in-memory backend\n");
  HeadlessBackend backend;
  HINSTANCE instance = PlatformStart(backend.table(), PlatformOptions{});
  RegisterResources(&TallixResources);
  KeyPressRun run(backend, samples);
  backend.setSource([&run](BackendEvent*) { return run.next(); });
  static char commandLine[] = "";
  WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();

  char panel[96], keypad[96];
  std::snprintf(panel, sizeof panel, "memset of the %d x %d panel", DisplayRect.right - DisplayRect.left,
                DisplayRect.bottom - DisplayRect.top);
  std::snprintf(keypad, sizeof keypad, "memset of the %d x %d keypad", int(KeypadWidth()), int(KeypadHeight()));
  rows.push_back(Row{"click on x<->y, panel repainted", panel, Median(run.swap) / 1000, Median(run.panelFill) / 1000,
                     "us", 3.0});
  rows.push_back(Row{"click on f, keypad repainted", keypad, Median(run.shift) / 1000, Median(run.keypadFill) / 1000,
                     "us", 2.5});
  std::fprintf(stderr, "bench: the program allocated %llu times in %d measured clicks\n", run.allocationsMeasured,
               3 * samples);
}

}  // namespace bench
