// Asking the desktop for its density. Kept apart from the rest of the backend because Xlib's headers
// define macros (Expose, None, ...) that collide with ordinary names.
#include "sdl_density.h"

#include <SDL.h>

#include <cstring>

#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_XLIB
#include <X11/Xlib.h>
#endif

float DesktopDpi() {
#ifdef TALLIX_SDL_WITH_XLIB
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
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
