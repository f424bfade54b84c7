// The desktop backend: one SDL2 window per top-level window, drawn through SDL's window framebuffer (no
// GPU; through Xlib on X screens SDL cannot draw on, such as 8-bit ones, and at scale 1 on 24-bit ones,
// straight from the platform's picture), the desktop clipboard, cursors and icons from the program's images, and integer scaling on
// high-density screens. The platform draws the pictures; this only shows them and carries input back.
#ifndef TALLIX_SDL_BACKEND_H
#define TALLIX_SDL_BACKEND_H

#include <memory>
#include <string>

#include "backend.h"

class SdlBackend {
 public:
  // Opens SDL's video. Returns nullptr, with a one-line reason in *reason, when there is no display to
  // open (no DISPLAY, or the X server refuses us) or its windows could show no picture.
  static std::unique_ptr<SdlBackend> create(std::string* reason);
  // For a desktop program, before create(): SIGTERM and SIGINT end it at any moment (status 1 before
  // its first window is shown, afterwards as a close does), and a display that does not answer within 5
  // seconds ends start-up with one line on stderr, status 1. Messages start with "program: ".
  static void guardProcess(const char* program);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The function table to hand to PlatformStart; valid as long as this object.
  Backend* table();

  // Key presses carry the character they type under the desktop's layout (SDL's text input, through the
  // desktop's input method). Off by default: then keys are only keys.
  void enableTextInput();

  // Every program pixel is shown as a scale × scale block; mouse positions are divided back.
  int scale() const;
  // The desktop's size in program pixels (the screen size the program should be told).
  void screenSize(int* width, int* height) const;
  // The desktop the windows appear on (PlatformOptions::desktop); empty when it cannot be told.
  std::string desktop() const;

  struct State;

 private:
  explicit SdlBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_SDL_BACKEND_H
