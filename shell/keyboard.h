// Keyboard entry: the switch that turns typing on, the map from a typed character to the keypad key it
// presses (keyboard_map.cpp), and the handling of WM_CHAR (keyboard.cpp), which presses it as a click does.
#ifndef TALLIX_SHELL_KEYBOARD_H
#define TALLIX_SHELL_KEYBOARD_H

#include "tallix/calc.h"
#include "win16.h"

// 1 when typed characters press keys; 0 (the default) leaves the keyboard to the menus and accelerators.
// SetShellOptions sets it before WinMain.
extern int16_t KeyboardEntry;

// The KeyCode of the key that the character ch (a WM_CHAR byte: Enter is '\r', Backspace '\b') presses;
// 0 when no key answers to it.
KeyCode KeyForCharacter(char ch);

// WM_CHAR of the main window: when keyboard entry is on and ch has a key, flashes that key and sends its
// KeyCode as WM_CALCKEY, exactly as a click on it does. Anything else is ignored.
void TypeKey(HWND hwnd, char ch);

#endif  // TALLIX_SHELL_KEYBOARD_H
