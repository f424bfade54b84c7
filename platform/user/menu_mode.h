// The menu mode: the modal tracking of a window's menu, which mouse and keyboard drive until an item is
// chosen or the menu is left. It runs its own loop on the queue's pump.
#ifndef TALLIX_PLATFORM_USER_MENU_MODE_H
#define TALLIX_PLATFORM_USER_MENU_MODE_H

#include "win16.h"

namespace user {

// Enters the menu: from a click on the bar at picture point (x, y), or from the keyboard with the bar
// selected (mnemonic 0) or with the popup of `mnemonic` open. Returns after the menu has closed; a chosen
// item has been posted as WM_COMMAND.
void trackMenuFromMouse(HWND hwnd, int x, int y);
void trackMenuFromKeyboard(HWND hwnd, char mnemonic);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MENU_MODE_H
