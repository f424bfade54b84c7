// Input as if from the user, sent through the X server's test extension (XTEST): far faster than a
// program started for each click, for the long runs. Its own connection to the display, for one thread.
#ifndef TALLIX_TESTS_SYSTEM_FAKE_INPUT_H
#define TALLIX_TESTS_SYSTEM_FAKE_INPUT_H

#include <string>

struct _XDisplay;

class FakeInput {
 public:
  explicit FakeInput(const std::string& display);
  ~FakeInput();
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;
  bool ok() const { return x_ != nullptr; }

  // A left click at (x, y) on the screen.
  void click(int x, int y);
  // A press and release of the key with this X keysym name ("Return", "Escape").
  void key(const char* name);
  // Returns once the server has taken everything sent so far.
  void sync();

 private:
  _XDisplay* x_ = nullptr;
};

#endif  // TALLIX_TESTS_SYSTEM_FAKE_INPUT_H
