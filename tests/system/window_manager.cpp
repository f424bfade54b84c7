// Starting a window manager on a test's X server and waiting until it runs.
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>

#include <filesystem>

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

// A window manager may announce itself before it is ready for clients (openbox does): a window mapped in
// that while is never mapped at all (and SDL waits for that forever). Small windows of our own are mapped
// until the window manager maps one, each given up after a while.
bool MapsWindows(Display* x) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(x, probe, StructureNotifyMask);
    XMapWindow(x, probe);
    XFlush(x);
    bool mapped = WaitFor([&] {
      XEvent event;
      return XCheckTypedWindowEvent(x, probe, MapNotify, &event) == True;
    }, 200ms);
    XDestroyWindow(x, probe);
    XSync(x, False);
    if (mapped) return true;
  }
  return false;
}

}  // namespace

WindowManager::WindowManager(const VirtualDisplay& display, const std::string& name) {
  std::string program = FindTool(name);
  if (program.empty()) {
    error_ = name + " is not installed (scripts/deps --test installs it)";
    return;
  }
  // No session manager to register with, and no user's settings: the system's default configuration
  // (fluxbox and icewm write a settings folder into the home folder on their first start).
  char pattern[] = "/tmp/tallix-wm-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error_ = "cannot make a home folder for " + name;
    return;
  }
  home_ = pattern;
  EnvChanges env = display.env();
  env["HOME"] = home_;
  std::vector<std::string> argv{program};
  if (name == "openbox") argv.push_back("--sm-disable");
  process_ = std::make_unique<Child>(argv, env);
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr || !process_->started()) {
    error_ = "cannot start " + name + " on " + display.name();
    if (x != nullptr) XCloseDisplay(x);
    return;
  }
  ok_ = WaitFor([&] { return Announced(x); }, 10s) && MapsWindows(x);
  XCloseDisplay(x);
  if (!ok_) error_ = name + " did not take over the screen; stderr: " + process_->err();
}

WindowManager::~WindowManager() {
  process_.reset();
  if (!home_.empty()) std::filesystem::remove_all(home_);
}
