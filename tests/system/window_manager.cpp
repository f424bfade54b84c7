// Starting openbox on a test's X server and waiting until it runs.
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// An EWMH window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
bool Announced(Display* x) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                  False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
               count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

WindowManager::WindowManager(const VirtualDisplay& display) {
  std::string openbox = FindTool("openbox");
  if (openbox.empty()) {
    error_ = "openbox is not installed (scripts/deps --test installs it)";
    return;
  }
  // No session manager to register with, and no user's settings: the system's default configuration.
  process_ = std::make_unique<Child>(std::vector<std::string>{openbox, "--sm-disable"}, display.env());
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr || !process_->started()) {
    error_ = "cannot start openbox on " + display.name();
    if (x != nullptr) XCloseDisplay(x);
    return;
  }
  ok_ = WaitFor([&] { return Announced(x); }, 10s);
  XCloseDisplay(x);
  if (!ok_) error_ = "openbox did not take over the screen; stderr: " + process_->err();
}
