// The few things the backend asks of an X desktop that SDL2 does not: its density setting, the marking of
// dialogs as such, surviving X errors, windows destroyed by another program, and pictures on screens SDL2
// cannot draw on.
// Without Xlib (or on another video driver) they fall back or do nothing.
#ifndef TALLIX_SDL_X11_H
#define TALLIX_SDL_X11_H

#include <SDL.h>

#include <cstdint>
#include <memory>

// Dots per inch: the X desktop's own setting (Xft.dpi) when it has one, since that is what every other
// program on it draws for; else the first screen's physical density as SDL measures it; 0 when unknown.
// `window`: any window of SDL's, through which its connection to the X display is reached.
float DesktopDpi(SDL_Window* window);

// Tells the window manager that the (not yet shown) window is a modal dialog of the window it is
// transient for, so that it is placed, decorated and stacked as one. SDL2 marks every window "normal".
void MarkAsModalDialog(SDL_Window* window);

// Tells the window manager which of its functions and buttons the (not yet shown) window offers: moving
// and closing always, minimising when `minimisable`, resizing and maximising when `resizable`. SDL2 asks
// for every decoration. Through the Motif hints, which the common X window managers read.
void OfferWindowFunctions(SDL_Window* window, bool resizable, bool minimisable);

// No X error ends the program. Xlib's default handler exits on any, and they do come without any fault of
// ours: SDL2 wakes itself with a message to the newest shown window, which may be a dialog just closed
// (BadWindow); another program may destroy our window, after which every drawing call on it fails; a
// program asking for our clipboard may vanish in mid-transfer. Such a request simply had no effect.
// Losing the connection itself (the display has gone) ends the program with one line on stderr and
// status 1, as nothing can be shown any more. Call before SDL's video starts: SDL chains its own handler
// to the one it finds.
void SurviveXErrors();

// The X window behind an SDL window; 0 when not on X11.
unsigned long X11WindowOf(SDL_Window* window);

// Has SDL report the X events that destroy a window as SDL_SYSWMEVENT, and no other X events, which is
// how the backend learns of a window destroyed by another program (SDL2 itself takes no notice).
void ReportX11Events();

// The X window an SDL_SYSWMEVENT says was destroyed; 0 for any other event.
unsigned long DestroyedX11Window(const SDL_SysWMmsg* message);

// Call before SDL_HideWindow or SDL_DestroyWindow on a window that another program destroyed. SDL2
// hides a shown window by withdrawing it and then waiting, without a time limit, for the server to say it
// is unmapped, which a destroyed window never is: we hand SDL that news ourselves.
void PrepareToHideDestroyedWindow(SDL_Window* window);

// A window's picture kept and shown through Xlib, for screens whose visual SDL2 finds no framebuffer
// format for (an 8-bit screen, PseudoColor or TrueColor of 3-3-2 bits) and where no GL renderer runs
// either. Pixels are written in 0x00RRGGBB and stored in the window's own visual: by its masks where it
// has them, otherwise as the colormap's nearest colours, asked of the server once per colour.
class X11Framebuffer {
 public:
  // Null when the window is no X11 window, or Xlib is missing.
  static std::unique_ptr<X11Framebuffer> open(SDL_Window* window);
  ~X11Framebuffer();
  X11Framebuffer(const X11Framebuffer&) = delete;
  X11Framebuffer& operator=(const X11Framebuffer&) = delete;

  int width() const;
  int height() const;
  // Stores an area of w × h window pixels, `pitch` pixels a row, at (x, y); clipped to the window.
  void write(const uint32_t* pixels, int pitch, int x, int y, int w, int h);
  void fill(uint32_t rgb);
  // Shows the area as last written.
  void show(int x, int y, int w, int h);

  struct State;

 private:
  explicit X11Framebuffer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// A window's picture shown through Xlib straight from the program's memory, where the screen's pixels
// are the picture's own: 32 bits a pixel, 8 bits a channel in 0x00RRGGBB (TrueColor or DirectColor),
// which is what X servers of 24-bit depth use. The backend then keeps no copy of the picture at all.
class X11DirectPicture {
 public:
  // Null when the window is no X11 window, its visual is of another kind, or Xlib is missing.
  static std::unique_ptr<X11DirectPicture> open(SDL_Window* window);
  ~X11DirectPicture();
  X11DirectPicture(const X11DirectPicture&) = delete;
  X11DirectPicture& operator=(const X11DirectPicture&) = delete;

  // Shows the area (x, y, w, h) of the picture of `rows` rows at `pixels` (0x00RRGGBB, `stride` pixels a
  // row), at the same place in the window.
  void show(const uint32_t* pixels, int stride, int rows, int x, int y, int w, int h);
  // Fills the area with one colour (0x00RRGGBB).
  void fill(uint32_t rgb, int x, int y, int w, int h);

  struct State;

 private:
  explicit X11DirectPicture(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_SDL_X11_H
