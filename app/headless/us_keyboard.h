// The keyboard the driver types on: a US layout, its keys named as X names their keysyms, and the
// character each key types with Shift or without. What the program makes of the keys is not here.
#ifndef TALLIX_APP_HEADLESS_US_KEYBOARD_H
#define TALLIX_APP_HEADLESS_US_KEYBOARD_H

#include <cstdint>
#include <optional>
#include <string>

struct KeyStroke {
  uint16_t key;   // the virtual-key code
  bool shift;     // Shift must be held for it (a capital, '+', '!', ...)
};

// The key called `name`: insert, enter, escape, tab, space, up, down, left, right, f10, backspace, a to
// z, 0 to 9, and the keysym names of the punctuation (plus, minus, asterisk, slash, period, comma, equal,
// exclam, asciicircum, ...). Letters are the small ones; Shift makes the capital.
std::optional<KeyStroke> KeyNamed(const std::string& name);

// The key that types the printable ASCII character ch, with Shift where it needs it.
std::optional<KeyStroke> KeyTyping(char ch);

// The character a key types with the BackendModifier bits held; 0 for none (Ctrl or Alt held, or a key
// that types no printable character).
char32_t CharacterOf(uint16_t key, uint16_t modifiers);

#endif  // TALLIX_APP_HEADLESS_US_KEYBOARD_H
