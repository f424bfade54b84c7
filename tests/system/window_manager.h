// A real window manager (openbox, icewm or fluxbox) on a test's X server, for what only a window manager
// decides: which buttons a window's frame offers, where a dialog lands, which window a click activates.
// Each test runs without one otherwise.
#ifndef TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H
#define TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H

#include <memory>
#include <string>

#include "harness.h"

class WindowManager {
 public:
  // Starts the window manager `name` on `display`, with its settings as installed (a home folder of its
  // own, removed by the destructor), and waits until it manages the screen (it has announced itself on
  // the root window and maps windows); ok() tells whether it did. Stopped by the destructor.
  explicit WindowManager(const VirtualDisplay& display, const std::string& name = "openbox");
  ~WindowManager();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Child> process_;
  std::string home_;
  bool ok_ = false;
  std::string error_;
};

#endif  // TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H
