// What SDL's start-up does for text input, and how a program that never asks for typed characters
// spares itself that work.
#ifndef TALLIX_SDL_INPUT_METHOD_H
#define TALLIX_SDL_INPUT_METHOD_H

// Call before SdlBackend::create when the program will not call enableTextInput. SDL then opens neither
// D-Bus bus (which it wants only for input methods and the screen saver, and which without a session
// bus means forking dbus-launch), and X's local input method starts with an empty Compose table instead
// of parsing the locale's whole one, in the C locale. Together these were well over half of the
// start-up's processor time. Key events are not affected.
void SdlWithoutInputMethod();

// Call before SDL's Wayland driver starts: there the empty Compose table cannot be had without an error
// line on stderr (the Wayland keyboard library reads no device file as one), so the locale's own is
// left to load, from the locale the environment gave.
void SdlComposeTableForWayland();

#endif  // TALLIX_SDL_INPUT_METHOD_H
