// The screen density the backend's automatic scale starts from.
#ifndef TALLIX_SDL_DENSITY_H
#define TALLIX_SDL_DENSITY_H

// Dots per inch: the X desktop's own setting (Xft.dpi) when it has one, since that is what every other
// program on it draws for; else the first screen's physical density as SDL measures it; 0 when unknown.
// Call after SDL's video is up.
float DesktopDpi();

#endif  // TALLIX_SDL_DENSITY_H
