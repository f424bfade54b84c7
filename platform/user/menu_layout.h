// Where a menu's parts lie: the bar items along the top of a window's picture, a popup hanging from its
// bar item, the rows of its items, and which part a point or a mnemonic names. Measured in the system
// font; nothing here draws.
#ifndef TALLIX_PLATFORM_USER_MENU_LAYOUT_H
#define TALLIX_PLATFORM_USER_MENU_LAYOUT_H

#include <string>
#include <vector>

#include "user/window_registry.h"
#include "win16res.h"

namespace user {

int menuCharWidth();
int menuTextHeight();
int menuItemHeight();
// The bar's black line is its last row; the text sits centred in the rows above it.
int barTextTop();

struct BarItem {
  int left, right;
};
std::vector<BarItem> barLayout(const MenuResource& menu);

const char* popupText(const MenuResource& menu, int index);   // never nullptr
// An item's text before the tab (with its '&') and after it.
std::string itemLabel(const MenuItemResource& item);
std::string itemShortcut(const MenuItemResource& item);

struct PopupGeometry {
  RECT frame;          // picture pixels, right and bottom exclusive
  int itemTop;         // top of the first item
  int labelX;          // where item texts start
  int shortcutRight;   // where shortcut texts end
};
PopupGeometry popupLayout(const Window& window, const MenuResource& menu, int index);
RECT itemRect(const PopupGeometry& g, int item);

// The bar item or popup item at picture point (x, y); -1 for none.
int barItemAt(const MenuResource& menu, int x, int y);
int popupItemAt(const PopupGeometry& g, int count, int x, int y);
// The popup whose bar text marks `mnemonic` (an upper-case letter); -1 for none.
int popupWithMnemonic(const MenuResource& menu, char mnemonic);
// The item of the popup whose text marks `mnemonic`; -1 for none.
int itemWithMnemonic(const MenuPopupResource& popup, char mnemonic);
// Whether the window's menu bar marks `mnemonic` (0 marks nothing).
bool menuHasMnemonic(const Window& window, char mnemonic);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MENU_LAYOUT_H
