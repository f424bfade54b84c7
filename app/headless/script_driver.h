// The scripted driver: reads one command a line and turns it into input events for the headless backend,
// or answers it at once (state, clipboard, screenshot). It runs as the backend's input source, which is
// asked exactly when the program waits for input with nothing queued, so every command sees the program
// idle and every script gives the same output.
#ifndef TALLIX_APP_HEADLESS_SCRIPT_DRIVER_H
#define TALLIX_APP_HEADLESS_SCRIPT_DRIVER_H

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "headless.h"
#include "line_reader.h"
#include "win16.h"

class ScriptDriver {
 public:
  ScriptDriver(HeadlessBackend& backend, HINSTANCE instance, LineReader& script, std::FILE* out);

  // The backend's source: pushes the events of the next input command and returns true, or returns
  // false once the script has ended and no window is left. A bad line ends the process with status 2.
  bool nextInput(BackendEvent* event);

 private:
  struct Target {
    BackendWindow window = 0;
    int clientX = 0, clientY = 0;
    HWND hwnd;
  };

  // Runs one line; true when it queued input (the program must handle it before the next line).
  bool runLine(const std::string& line);
  bool closeWhatIsLeft();
  [[noreturn]] void fail(const std::string& reason);

  Target mainWindow();
  Target activeWindow();
  Target targetFor(BackendWindow window);

  // A mouse move, button down and button up at a client point of the target.
  std::vector<BackendEvent> clickEvents(const Target& target, int x, int y);
  static std::vector<BackendEvent> keyEvents(const Target& target, uint16_t key, uint16_t modifiers);
  void pushAll(const std::vector<BackendEvent>& events);
  void printState();
  void printClipboard();

  HeadlessBackend& backend_;
  HINSTANCE instance_;
  LineReader& script_;
  std::FILE* out_;
  int lineNumber_ = 0;
  std::string line_;
  // Clicks that must wait until the program has handled the ones before (the item of an opened menu).
  std::deque<std::vector<BackendEvent>> laterStages_;
  bool scriptEnded_ = false;
  // What was left when the last close was queued: a window that will not close must not loop forever.
  std::vector<BackendWindow> lastCloseSeen_;
  int fruitlessCloses_ = 0;
};

#endif  // TALLIX_APP_HEADLESS_SCRIPT_DRIVER_H
