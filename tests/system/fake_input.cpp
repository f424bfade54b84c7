// Clicks and keys through XTEST.
#include "fake_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// Puts motion, button and key events on one private connection; callers use sync() when the server
// must have handled them. Without a connection nothing is sent.
FakeInput::FakeInput(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}

FakeInput::~FakeInput() {
  if (x_ != nullptr) XCloseDisplay(x_);
}

void FakeInput::click(int x, int y) {
  if (x_ == nullptr) return;
  XTestFakeMotionEvent(x_, 0, x, y, 0);
  XTestFakeButtonEvent(x_, 1, True, 0);
  XTestFakeButtonEvent(x_, 1, False, 0);
}

void FakeInput::key(const char* name) {
  if (x_ == nullptr) return;
  const KeyCode code = XKeysymToKeycode(x_, XStringToKeysym(name));
  // Zero means that no key of the current keyboard mapping gives this keysym.
  if (code == 0) return;
  XTestFakeKeyEvent(x_, code, True, 0);
  XTestFakeKeyEvent(x_, code, False, 0);
}

void FakeInput::sync() {
  if (x_ != nullptr) XSync(x_, False);
}
