// A key press allocates nothing: the real program in this process on the in-memory backend, with every
// operator new counted while it handles clicks on a mix of keys (digits, the stack, scientific keys,
// errors, f and the number bases), after one round of the same clicks to warm up.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_count.h"
#include "headless.h"
#include "platform.h"
#include "resources/resources.h"
#include "shell/geometry.h"
#include "shell/face.h"

namespace {

// 4 ENTER 3 X, x<->y, CHS, EEX 5, SIN, f SIN (out of its domain: an error), 0 1/x (an error), +, f f,
// HEX, A, BIN, DEC, backspace (KeyCode 100 + 9 * row + column, row 0 at the bottom).
const int kKeys[] = {124, 104, 117, 123, 102, 108, 122, 125, 129, 100, 129, 106, 121, 105,
                     100, 100, 111, 142, 112, 110, 103};

TEST(KeyPress, AllocatesNothing) {
  HeadlessBackend backend;
  HINSTANCE instance = PlatformStart(backend.table(), PlatformOptions{});
  RegisterResources(&TallixResources);
  BackendWindow window = 0;
  size_t step = 0;
  const size_t clicks = 2 * std::size(kKeys);
  unsigned long long before = 0, during = 0;
  std::vector<int> allocatingKeys;
  allocatingKeys.reserve(clicks);
  bool closed = false;
  backend.setSource([&](BackendEvent*) {
    if (step > std::size(kKeys) && AllocationCount() != before) {
      allocatingKeys.push_back(kKeys[(step - 1) % std::size(kKeys)]);
      during += AllocationCount() - before;
    }
    if (!window) window = backend.windows().front();
    BackendEvent event;
    event.window = window;
    if (step == clicks) {
      if (closed) return false;
      closed = true;
      event.type = BackendEvent::Close;
      backend.push(event);
      return true;
    }
    int key = kKeys[step++ % std::size(kKeys)];
    int clientX = 0, clientY = 0;
    PlatformNativeWindow(PlatformWindowOf(window), &clientX, &clientY);
    RECT rect = key == 104 ? EnterRect() : KeyRect((key - 100) / 9, (key - 100) % 9);
    event.x = clientX + (rect.left + rect.right) / 2;
    event.y = clientY + (rect.top + rect.bottom) / 2;
    for (BackendEvent::Type type : {BackendEvent::MouseMove, BackendEvent::MouseDown, BackendEvent::MouseUp}) {
      event.type = type;
      backend.push(event);
    }
    before = AllocationCount();   // the queueing above is the test's, not the program's
    return true;
  });
  static char commandLine[] = "";
  WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  EXPECT_EQ(step, clicks);
  EXPECT_EQ(during, 0u) << "first allocating key: " << (allocatingKeys.empty() ? 0 : allocatingKeys[0]);
}

}  // namespace
