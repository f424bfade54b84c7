// Which desktop the backend's windows appear on, as a name every process on that desktop agrees on:
// the program's instances on one desktop find each other by it.
#ifndef TALLIX_SDL_DESKTOP_H
#define TALLIX_SDL_DESKTOP_H

#include <string>

// An X display name in one spelling for one display: the screen number goes (every screen of a display
// is one desktop) and "unix:N" is ":N". Empty for a name that is not host:number[.screen].
std::string NormalisedXDisplay(const std::string& display);

// "x11:" and the normalised display on the X11 driver, "wayland:" and the socket name on Wayland, empty
// when it cannot be told (the instance then runs alone). `driver` is SDL's current video driver.
std::string DesktopName(const char* driver, const char* display, const char* wayland);

#endif  // TALLIX_SDL_DESKTOP_H
