// The pure parts of the SDL backend, kept apart so that they can be tested without a display: SDL keys to
// virtual-key codes, SDL modifier bits to BackendModifier bits, the choice of the integer scale and the
// desktop's density setting it starts from, the mapping of window pixels back to program pixels, and the
// cutting of clipboard text.
#ifndef TALLIX_SDL_INPUT_H
#define TALLIX_SDL_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL.h>

// The virtual-key code for an SDL key with the modifier state `mod` (SDL's KMOD_* bits; only num lock
// matters, for the keypad); 0 for keys the platform has no code for. The punctuation keys of a US keyboard
// have their OEM codes; any other key that stands for a printable character has one shared code, so that
// what it types still arrives.
uint16_t SdlVirtualKey(SDL_Keycode sym, uint16_t mod);

// The first character of SDL's text input (UTF-8); 0 when the text is empty or not well-formed.
char32_t FirstUtf8Character(const char* utf8);

// BackendModifier bits for SDL's KMOD_* bits.
uint16_t SdlModifiers(uint16_t mod);

constexpr int MaxSdlScale = 8;

// The scale: the environment's setting `setting` (the text of TALLIX_SCALE, nullptr when unset) when it is
// a whole number from 1 to MaxSdlScale, otherwise one step per 96 dots per inch of `dpi` (the nearest
// step, at least 1 and at most MaxSdlScale; 1 when the density is unknown, dpi <= 0). *ignored is set
// when `setting` was present but unusable.
int ChooseSdlScale(const char* setting, float dpi, bool* ignored);

// The largest scale, at most `scale`, at which a picture of width × height program pixels fits within
// usableWidth × usableHeight screen pixels; 1 when not even that fits.
int FitSdlScale(int scale, int width, int height, int usableWidth, int usableHeight);

// The dots per inch an X desktop asks programs to draw for: the Xft.dpi entry of the X resources `text`
// (the root window's RESOURCE_MANAGER, one "name:\tvalue" a line); 0 when there is none.
float XftDpi(const char* text);

// A window pixel coordinate divided by the scale, rounding down also left of and above the window (where
// the mouse can be while a button is held).
inline int ToProgramPixels(int windowPixels, int scale) {
  return windowPixels >= 0 ? windowPixels / scale : -((-windowPixels + scale - 1) / scale);
}

// How many bytes of the UTF-8 text `utf8` to keep so that at most `limit` remain and no character is cut
// in two.
size_t Utf8Prefix(const std::string& utf8, size_t limit);

#endif  // TALLIX_SDL_INPUT_H
