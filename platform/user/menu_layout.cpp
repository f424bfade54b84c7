// Menu layout (menu_layout.h), and the points a driver clicks to choose an item (PlatformMenuItemPoints).
// Everything is measured in the system font, so that the menus scale with it like the rest of the
// desktop. Bar items: a character's width of space on either side of the text. Popups: a 1-pixel frame,
// two characters of margin on either side, at least three between an item's text and its shortcut.
#include "user/menu_layout.h"

#include <algorithm>

#include "platform.h"
#include "user/menu_resources.h"
#include "user/text.h"

namespace user {

int MenuCharWidth() { return std::max<int>(SystemFontMetrics().tmAveCharWidth, 1); }
int MenuTextHeight() { return std::max<int>(SystemFontMetrics().tmHeight, 1); }
int MenuItemHeight() { return MenuTextHeight() + 2; }
int BarTextTop() { return std::max(0, (kMenuBarHeight - 1 - MenuTextHeight()) / 2); }

const char* PopupText(const MenuResource& menu, int index) {
  const char* text = menu.popups[index].text;
  return text ? text : "";
}

std::vector<BarItem> BarLayout(const MenuResource& menu) {
  std::vector<BarItem> items;
  int x = 0;
  for (int i = 0; i < menu.popupCount; ++i) {
    int width = TextWidth(StripMnemonic(PopupText(menu, i))) + 2 * MenuCharWidth();
    items.push_back(BarItem{x, x + width});
    x += width;
  }
  return items;
}

std::string ItemLabel(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  return text.substr(0, text.find('\t'));
}

std::string ItemShortcut(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

PopupGeometry PopupLayout(const Window& window, const MenuResource& menu, int index) {
  const MenuPopupResource& popup = menu.popups[index];
  int labelWidth = 0, shortcutWidth = 0;
  for (int i = 0; i < popup.itemCount; ++i) {
    labelWidth = std::max(labelWidth, TextWidth(StripMnemonic(ItemLabel(popup.items[i]))));
    shortcutWidth = std::max(shortcutWidth, TextWidth(ItemShortcut(popup.items[i])));
  }
  int margin = 2 * MenuCharWidth();
  int width = 1 + margin + labelWidth + (shortcutWidth ? 3 * MenuCharWidth() + shortcutWidth : 0) + margin + 1;
  BarItem bar = BarLayout(menu)[size_t(index)];
  width = std::max(width, bar.right - bar.left);
  int height = 1 + 1 + popup.itemCount * MenuItemHeight() + 1 + 1;
  // Hangs from the bar's bottom line, which its top frame line continues; kept inside the picture
  // horizontally, as a desktop keeps a menu on the screen.
  int left = std::min(bar.left, window.surface.width - width);
  left = std::max(left, 0);
  int top = kMenuBarHeight - 1;
  PopupGeometry g;
  g.frame = RECT{int16_t(left), int16_t(top), int16_t(left + width), int16_t(top + height)};
  g.itemTop = top + 2;
  g.labelX = left + 1 + margin;
  g.shortcutRight = left + width - 1 - margin;
  return g;
}

RECT ItemRect(const PopupGeometry& g, int item) {
  int top = g.itemTop + item * MenuItemHeight();
  return RECT{int16_t(g.frame.left + 1), int16_t(top), int16_t(g.frame.right - 1),
              int16_t(top + MenuItemHeight())};
}

int BarHit(const MenuResource& menu, int x, int y) {
  if (y < 0 || y >= kMenuBarHeight) return -1;
  std::vector<BarItem> items = BarLayout(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    if (x >= items[i].left && x < items[i].right) return int(i);
  }
  return -1;
}

int ItemHit(const PopupGeometry& g, int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    RECT r = ItemRect(g, i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

int PopupWithMnemonic(const MenuResource& menu, char mnemonic) {
  for (int i = 0; i < menu.popupCount; ++i) {
    if (MnemonicOf(PopupText(menu, i)) == mnemonic) return i;
  }
  return -1;
}

int ItemWithMnemonic(const MenuPopupResource& popup, char mnemonic) {
  for (int i = 0; i < popup.itemCount; ++i) {
    if (MnemonicOf(ItemLabel(popup.items[i])) == mnemonic) return i;
  }
  return -1;
}

bool MenuHasMnemonic(const Window& window, char mnemonic) {
  const MenuResource* menu = MenuData(window.menu);
  return menu && mnemonic != 0 && PopupWithMnemonic(*menu, mnemonic) >= 0;
}

}  // namespace user

using namespace user;

namespace {

int FindPopup(const MenuResource& menu, const char* text) {
  for (int i = 0; i < menu.popupCount; ++i) {
    if (StripMnemonic(PopupText(menu, i)) == text) return i;
  }
  return -1;
}

}  // namespace

bool PlatformMenuItemPoints(HWND hwnd, const char* popupText, const char* itemText, POINT* barPoint,
                            POINT* itemPoint) {
  Window* w = FindWindowRecord(hwnd);
  const MenuResource* menu = WindowMenu(hwnd);
  if (!w || !menu || !popupText || !itemText) return false;
  int index = FindPopup(*menu, popupText);
  if (index < 0) return false;
  const MenuPopupResource& popup = menu->popups[index];
  int item = -1;
  for (int i = 0; i < popup.itemCount; ++i) {
    if (StripMnemonic(ItemLabel(popup.items[i])) == itemText) item = i;
  }
  if (item < 0) return false;
  BarItem bar = BarLayout(*menu)[size_t(index)];
  RECT row = ItemRect(PopupLayout(*w, *menu, index), item);
  if (barPoint) {
    *barPoint = POINT{int16_t((bar.left + bar.right) / 2 - w->clientX),
                      int16_t((kMenuBarHeight - 1) / 2 - w->clientY)};
  }
  if (itemPoint) {
    *itemPoint = POINT{int16_t((row.left + row.right) / 2 - w->clientX),
                       int16_t((row.top + row.bottom) / 2 - w->clientY)};
  }
  return true;
}
