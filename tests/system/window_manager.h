// A real window manager (openbox) on a test's X server, for what only a window manager decides: which
// buttons a window's frame offers and where a dialog lands. Each test runs without one otherwise.
#ifndef TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H
#define TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H

#include <memory>
#include <string>

#include "harness.h"

class WindowManager {
 public:
  // Starts openbox on `display` and waits until it manages the screen (it has announced itself on the
  // root window); ok() tells whether it did. Stopped by the destructor.
  explicit WindowManager(const VirtualDisplay& display);
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Child> process_;
  bool ok_ = false;
  std::string error_;
};

#endif  // TALLIX_TESTS_SYSTEM_WINDOW_MANAGER_H
