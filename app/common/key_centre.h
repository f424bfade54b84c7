// Where a mouse user clicks to press a key of the keypad, for the programs that drive the calculator
// (tallix-headless's `press`, the web page's automation).
#ifndef TALLIX_APP_COMMON_KEY_CENTRE_H
#define TALLIX_APP_COMMON_KEY_CENTRE_H

#include <optional>

#include "win16.h"

// The centre of the key with this KeyCode in the main window's client coordinates, or nothing for a
// position without a key of its own. Valid once WinMain has laid the keypad out.
std::optional<POINT> KeyCentre(int keyCode);
// The whole key's rectangle, for the same KeyCodes.
std::optional<RECT> KeyArea(int keyCode);

#endif  // TALLIX_APP_COMMON_KEY_CENTRE_H
