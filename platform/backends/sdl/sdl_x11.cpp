// X11 specifics of the SDL backend. Kept apart from the rest because Xlib's headers define macros
// (Expose, None, ...) that collide with ordinary names.
#include "sdl_x11.h"

#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "process_guard.h"
#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace {

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

#ifdef TALLIX_SDL_WITH_XLIB
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int ConnectionLost(Display* x) {
  // Xlib ends the process when this returns; nothing here may call Xlib again. Two threads (SDL's wait
  // is woken from another) can lose the connection at once: one says so and ends the process.
  static std::atomic<bool> told{false};
  if (told.exchange(true))
    for (;;) pause();
  const char* program = GuardedProgram() != nullptr ? GuardedProgram() : program_invocation_short_name;
  char line[384];
  int n = std::snprintf(line, sizeof line, "%s: lost the connection to the display \"%.256s\"\n", program,
                        DisplayString(x));
  if (n > 0) (void)!write(STDERR_FILENO, line, std::min(size_t(n), sizeof line - 1));
  _exit(1);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return OnX11() && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

void SurviveXErrors() {
#ifdef TALLIX_SDL_WITH_XLIB
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(ConnectionLost);
#endif
}

unsigned long X11WindowOf(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if (X11Info(window, &info)) return info.info.x11.window;
#else
  (void)window;
#endif
  return 0;
}

void ReportX11Events() {
#ifdef TALLIX_SDL_WITH_XLIB
  if (OnX11()) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

unsigned long DestroyedX11Window(const SDL_SysWMmsg* message) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify)
    return message->msg.x11.event.xdestroywindow.window;
#else
  (void)message;
#endif
  return 0;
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
  if (!X11Info(window, &info)) return;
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

void PrepareToHideDestroyedWindow(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0 || !X11Info(window, &info)) return;
  XEvent unmap{};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.display = info.info.x11.display;
  unmap.xunmap.event = info.info.x11.window;
  unmap.xunmap.window = info.info.x11.window;
  XPutBackEvent(info.info.x11.display, &unmap);
#else
  (void)window;
#endif
}

void MarkAsModalDialog(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return;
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
