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

// Works out where the parts of a menu lie, in picture pixels, and finds the bar title or popup
// item at a point or with a given mnemonic. Bar items run left to right from the text widths, a
// popup is placed from its bar item, and its rows from the popup's geometry. Nothing is cached, so
// drawing and hit tests agree as long as the font, the menu and the picture's width stay the same.
// The driver functions at the end use the same layout and convert its points to client
// coordinates.
int menuCharWidth() { return std::max<int>(systemFontMetrics().tmAveCharWidth, 1); }
int menuTextHeight() { return std::max<int>(systemFontMetrics().tmHeight, 1); }
int menuItemHeight() { return menuTextHeight() + 2; }
// Text taller than the bar starts at row 0 instead of above the picture.
int barTextTop() { return std::max(0, (kMenuBarHeight - 1 - menuTextHeight()) / 2); }

const char* popupText(const MenuResource& menu, int index) {
  // The index isn't checked, so it must be below popupCount; a null text reads as an empty one.
  const char* text = menu.popups[index].text;
  return text ? text : "";
}

std::vector<BarItem> barLayout(const MenuResource& menu) {
  std::vector<BarItem> items;
  int x = 0;
  for (int i = 0; i < menu.popupCount; ++i) {
    // The '&' is stripped because it isn't drawn. With characters 8 wide and texts of 32 and 40
    // pixels, the items span 0 to 48 and 48 to 104.
    int width = systemTextWidth(stripMnemonic(popupText(menu, i))) + 2 * menuCharWidth();
    items.push_back(BarItem{x, x + width});
    x += width;
  }
  return items;
}

std::string itemLabel(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  // Without a tab, find returns npos and substr keeps the whole text.
  return text.substr(0, text.find('\t'));
}

std::string itemShortcut(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  size_t tab = text.find('\t');
  // The npos test is needed because npos + 1 wraps to 0, which would return the whole label as a
  // shortcut.
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

PopupGeometry popupLayout(const Window& window, const MenuResource& menu, int index) {
  const MenuPopupResource& popup = menu.popups[index];
  int labelWidth = 0, shortcutWidth = 0;
  for (int i = 0; i < popup.itemCount; ++i) {
    // The widest label and the widest shortcut may come from different items; measuring them apart
    // gives the popup two columns that fit each row.
    labelWidth = std::max(labelWidth, systemTextWidth(stripMnemonic(itemLabel(popup.items[i]))));
    shortcutWidth = std::max(shortcutWidth, systemTextWidth(itemShortcut(popup.items[i])));
  }
  int margin = 2 * menuCharWidth();
  // With characters 8 wide, labels up to 80 and shortcuts up to 48, this is 1 + 16 + 80 + 24 + 48
  // + 16 + 1 = 186; with no shortcuts it is 114.
  int width = 1 + margin + labelWidth + (shortcutWidth ? 3 * menuCharWidth() + shortcutWidth : 0) + margin + 1;
  BarItem bar = barLayout(menu)[size_t(index)];
  width = std::max(width, bar.right - bar.left);
  // A frame line and a blank row lie above the items and again below them, so three rows of 18
  // make 58.
  int height = 1 + 1 + popup.itemCount * menuItemHeight() + 1 + 1;
  // Hangs from the bar's bottom line, which its top frame line continues; kept inside the picture
  // horizontally, as a desktop keeps a menu on the screen.
  int left = std::min(bar.left, window.surface.width - width);
  // A popup wider than the picture keeps its left edge visible and runs past the right one.
  left = std::max(left, 0);
  int top = kMenuBarHeight - 1;
  PopupGeometry g;
  g.frame = RECT{int16_t(left), int16_t(top), int16_t(left + width), int16_t(top + height)};
  g.itemTop = top + 2;
  g.labelX = left + 1 + margin;
  g.shortcutRight = left + width - 1 - margin;
  return g;
}

RECT itemRect(const PopupGeometry& g, int item) {
  // Rows touch without gaps, and the item index isn't checked against the popup.
  int top = g.itemTop + item * menuItemHeight();
  return RECT{int16_t(g.frame.left + 1), int16_t(top), int16_t(g.frame.right - 1),
              int16_t(top + menuItemHeight())};
}

int barItemAt(const MenuResource& menu, int x, int y) {
  // The bar's last row counts as bar, although an open popup's top frame line lies on it too.
  if (y < 0 || y >= kMenuBarHeight) return -1;
  std::vector<BarItem> items = barLayout(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    // The right edge is exclusive, so a shared edge belongs to the item on its right.
    if (x >= items[i].left && x < items[i].right) return int(i);
  }
  return -1;
}

int popupItemAt(const PopupGeometry& g, int count, int x, int y) {
  // The geometry holds no item count, so the caller passes it; points on the frame or the blank
  // rows give -1.
  for (int i = 0; i < count; ++i) {
    RECT r = itemRect(g, i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

int popupWithMnemonic(const MenuResource& menu, char mnemonic) {
  for (int i = 0; i < menu.popupCount; ++i) {
    // The first match wins, and the letter must equal what mnemonicOf returns, case included.
    if (mnemonicOf(popupText(menu, i)) == mnemonic) return i;
  }
  return -1;
}

int itemWithMnemonic(const MenuPopupResource& popup, char mnemonic) {
  for (int i = 0; i < popup.itemCount; ++i) {
    // Only the label is searched, so an '&' after the tab marks nothing.
    if (mnemonicOf(itemLabel(popup.items[i])) == mnemonic) return i;
  }
  return -1;
}

bool menuHasMnemonic(const Window& window, char mnemonic) {
  const MenuResource* menu = menuData(window.menu);
  return menu && mnemonic != 0 && popupWithMnemonic(*menu, mnemonic) >= 0;
}

}  // namespace user

using namespace user;

namespace {

int findPopup(const MenuResource& menu, const char* text) {
  for (int i = 0; i < menu.popupCount; ++i) {
    // Callers name a popup by its visible text: "&File" is found as "File".
    if (stripMnemonic(popupText(menu, i)) == text) return i;
  }
  return -1;
}

}  // namespace

bool PlatformMenuItemPoints(HWND hwnd, const char* popupText, const char* itemText, POINT* barPoint,
                            POINT* itemPoint) {
  Window* w = findWindowRecord(hwnd);
  const MenuResource* menu = windowMenu(hwnd);
  // The parameter popupText hides the function of that name here, and both texts must be non-null
  // before they are compared.
  if (!w || !menu || !popupText || !itemText) return false;
  int index = findPopup(*menu, popupText);
  if (index < 0) return false;
  const MenuPopupResource& popup = menu->popups[index];
  int item = -1;
  for (int i = 0; i < popup.itemCount; ++i) {
    // The search runs on after a match, so of two items with equal text the last is used.
    if (stripMnemonic(itemLabel(popup.items[i])) == itemText) item = i;
  }
  if (item < 0) return false;
  BarItem bar = barLayout(*menu)[size_t(index)];
  RECT row = itemRect(popupLayout(*w, *menu, index), item);
  // Layout is in picture pixels, so the client origin is subtracted. With a bar 20 high and
  // clientY 20, y is 19 / 2 - 20 = -11, above the client area.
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

std::vector<std::vector<std::string>> PlatformMenuOutline(HWND hwnd) {
  std::vector<std::vector<std::string>> outline;
  const MenuResource* menu = windowMenu(hwnd);
  // A window without a menu skips the loop and gives an empty outline.
  for (int i = 0; menu && i < menu->popupCount; ++i) {
    const MenuPopupResource& popup = menu->popups[i];
    // Each list starts with the popup's title, so item j is at position j + 1; shortcuts are left
    // out.
    std::vector<std::string> texts{PlatformTextToUtf8(stripMnemonic(popup.text ? popup.text : "").c_str())};
    for (int j = 0; j < popup.itemCount; ++j)
      texts.push_back(PlatformTextToUtf8(stripMnemonic(itemLabel(popup.items[j])).c_str()));
    outline.push_back(std::move(texts));
  }
  return outline;
}
