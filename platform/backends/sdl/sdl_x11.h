// The few things the backend asks of an X desktop that SDL2 does not: its density setting, and the
// marking of dialogs as such. Without Xlib (or on another video driver) they fall back or do nothing.
#ifndef TALLIX_SDL_X11_H
#define TALLIX_SDL_X11_H

#include <SDL.h>

// Dots per inch: the X desktop's own setting (Xft.dpi) when it has one, since that is what every other
// program on it draws for; else the first screen's physical density as SDL measures it; 0 when unknown.
// Call after SDL's video is up.
float DesktopDpi();

// Tells the window manager that the (not yet shown) window is a modal dialog of the window it is
// transient for, so that it is placed, decorated and stacked as one. SDL2 marks every window "normal".
void MarkAsModalDialog(SDL_Window* window);

// Tells the window manager which of its functions and buttons the (not yet shown) window offers: moving
// and closing always, minimising when `minimisable`, resizing and maximising when `resizable`. SDL2 asks
// for every decoration. Through the Motif hints, which the common X window managers read.
void OfferWindowFunctions(SDL_Window* window, bool resizable, bool minimisable);

// Keeps a race inside SDL2 from ending the program: while it waits for events SDL wakes itself with a
// message sent, over a second connection, to the newest shown window; when that is a dialog the program
// has just closed, the X server answers BadWindow, and Xlib's default handler exits. That one error is
// ignored, every other goes on to the handler there was before. Call before SDL's video starts: SDL
// chains its own handler to the one it finds, and puts that one back before it closes the second
// connection, which is when an error still pending there is read.
void IgnoreWakeupsToClosedWindows();

#endif  // TALLIX_SDL_X11_H
