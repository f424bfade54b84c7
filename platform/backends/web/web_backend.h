// The web page backend: each native window is a canvas that the page's module (tallix.js) owns; input
// comes from the page's events, the clipboard is the browser's. The program runs in WebAssembly and its
// blocking wait for input is suspended and resumed by the module (asyncify), so the message loop stays
// the ordinary one. Nothing here draws: canvases show exactly what the platform presented.
#ifndef TALLIX_WEB_BACKEND_H
#define TALLIX_WEB_BACKEND_H

#include <functional>
#include <memory>

#include "backend.h"

class WebBackend {
 public:
  WebBackend();
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The function table to hand to PlatformStart; valid as long as this object.
  Backend* table();

  // Called each time the program has handled all its input and is about to wait for more: the moment
  // when what it shows is settled (the host reports the calculator's state to the page then).
  void setIdle(std::function<void()> idle);

  // The page's screen size in program pixels (its viewport at the scale it chose).
  static void screenSize(int* width, int* height);

  struct State;   // public so that the table's functions can reach it

 private:
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_WEB_BACKEND_H
