// Drawing a menu into a window's picture: the bar, with one item highlighted or none, and a popup with
// one item selected or none. Where the parts lie is menu_layout.h's.
#ifndef TALLIX_PLATFORM_USER_MENU_DRAWING_H
#define TALLIX_PLATFORM_USER_MENU_DRAWING_H

#include "user/window_registry.h"
#include "win16res.h"

namespace user {

void drawBar(Window& window, const MenuResource& menu, int highlighted);   // -1: none highlighted
void drawPopup(Window& window, const MenuResource& menu, int index, int selected);
// The window's own menu bar, when it has a menu.
void drawMenuBar(Window& window, int highlighted);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MENU_DRAWING_H
