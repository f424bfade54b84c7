// The desktop clipboard on X, over a connection of our own: the CLIPBOARD selection read for Paste, and
// CLIPBOARD and PRIMARY served after Copy. Every wait is bounded, texts of any size travel in increments
// (INCR) both ways, a read keeps no more of a text than it was asked for yet lets the owner finish its
// transfer (for a while: a transfer that goes on and on is left to itself), a read takes text only, and
// it never takes a selection over. SDL2's own clipboard does none of this: it waits
// a second for an owner that does not answer and then takes the selection with an empty text, and leaves
// large transfers half done, which jams their owner.
#ifndef TALLIX_SDL_X11_CLIPBOARD_H
#define TALLIX_SDL_X11_CLIPBOARD_H

#include <cstddef>
#include <memory>
#include <string>

class X11Clipboard {
 public:
  // How long a read takes at most, all of it, whatever the owner sends or does not send.
  static constexpr int PatienceMs = 250;

  // Connects to the display that DISPLAY names; nullptr when it cannot. X errors on this connection (a
  // requestor's window gone in mid-transfer) go to the process's error handler, which must not end the
  // program.
  static std::unique_ptr<X11Clipboard> open();
  // Lets transfers under way, both ways, end first (for a few seconds at most).
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Readable when serve() has work to do.
  int descriptor() const;
  // Does, without blocking, whatever has arrived: answers other programs' requests for our text, takes
  // the next step of transfers under way, and drains the answers to reads given up (ending the drains
  // whose time is up). Leaves nothing queued inside Xlib, so that polling descriptor() afterwards is
  // enough (every other call ends the same way).
  void serve();
  // The CLIPBOARD text as UTF-8, at most `limit` bytes of it (cut at a character boundary); false when
  // there is none: also when its owner answers with something that is no text (UTF8_STRING or STRING),
  // or has not given the text (or limit + 1 bytes of it) within PatienceMs of the call.
  bool read(std::string* utf8, size_t limit);
  // Takes CLIPBOARD and PRIMARY with this text; an empty text is offered as no text at all.
  void write(const std::string& utf8);

  struct Impl;

 private:
  explicit X11Clipboard(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

#endif  // TALLIX_SDL_X11_CLIPBOARD_H
