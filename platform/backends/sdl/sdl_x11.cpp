// X11 specifics of the SDL backend. Kept apart from the rest because Xlib's headers define macros
// (Expose, None, ...) that collide with ordinary names.
#include "sdl_x11.h"

#include <SDL_syswm.h>

#include <cstring>

#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace {

bool OnX11() { return std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0; }

#ifdef TALLIX_SDL_WITH_XLIB
int (*PreviousErrorHandler)(Display*, XErrorEvent*) = nullptr;

int ErrorHandler(Display* x, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return PreviousErrorHandler != nullptr ? PreviousErrorHandler(x, error) : 0;
}
#endif

}  // namespace

void IgnoreWakeupsToClosedWindows() {
#ifdef TALLIX_SDL_WITH_XLIB
  int (*current)(Display*, XErrorEvent*) = XSetErrorHandler(ErrorHandler);
  if (current != ErrorHandler) PreviousErrorHandler = current;
#endif
}

float DesktopDpi() {
#ifdef TALLIX_SDL_WITH_XLIB
  if (OnX11()) {
    // A connection of our own: SDL hands out its display only through a window, and this runs before
    // the first one exists.
    if (Display* x = XOpenDisplay(nullptr)) {
      float dpi = XftDpi(XResourceManagerString(x));
      XCloseDisplay(x);
      if (dpi > 0) return dpi;
    }
  }
#endif
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0) return 0;
  return dpi;
}

void OfferWindowFunctions(SDL_Window* window, bool resizable, bool minimisable) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!OnX11() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // The Motif hints: flags, functions, decorations, input mode, status (32-bit items each).
  enum : long {
    HintFunctions = 1, HintDecorations = 2,
    FunctionResize = 2, FunctionMove = 4, FunctionMinimise = 8, FunctionMaximise = 16, FunctionClose = 32,
    DecorBorder = 2, DecorResizeHandles = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimise = 32,
    DecorMaximise = 64,
  };
  long functions = FunctionMove | FunctionClose;
  long decorations = DecorBorder | DecorTitle | DecorMenu;
  if (minimisable) functions |= FunctionMinimise, decorations |= DecorMinimise;
  if (resizable) {
    functions |= FunctionResize | FunctionMaximise;
    decorations |= DecorResizeHandles | DecorMaximise;
  }
  long hints[5] = {HintFunctions | HintDecorations, functions, decorations, 0, 0};
  Display* x = info.info.x11.display;
  Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x, info.info.x11.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(x);
#else
  (void)window, (void)resizable, (void)minimisable;
#endif
}

void MarkAsModalDialog(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!OnX11() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* x = info.info.x11.display;
  Window w = info.info.x11.window;
  Atom dialog = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(x, w, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dialog), 1);
  // Before the window is mapped its state is ours to write; afterwards it belongs to the window manager.
  Atom modal = XInternAtom(x, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(x, w, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&modal), 1);
  XFlush(x);
#else
  (void)window;
#endif
}
