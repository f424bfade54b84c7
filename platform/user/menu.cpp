// Menus: loading them, the menu bar at the top of a window's picture, its popups, and the modal menu
// mode that mouse and keyboard drive until an item is chosen or the menu is left.
#include <algorithm>
#include <map>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"

namespace user {

namespace {

HandleTable<const MenuResource*> g_menus;
// Loading a menu twice gives the same handle, as a resource loaded once stays loaded.
std::map<const MenuResource*, uint16_t> g_loaded;

// ---- Geometry --------------------------------------------------------------------------------------------
// Everything is measured in the system font, so that the menus scale with it like the rest of the
// desktop. Bar items: a character's width of space on either side of the text. Popups: a 1-pixel frame,
// two characters of margin on either side, at least three between an item's text and its shortcut.

int CharWidth() { return std::max<int>(SystemFontMetrics().tmAveCharWidth, 1); }
int TextHeight() { return std::max<int>(SystemFontMetrics().tmHeight, 1); }
int ItemHeight() { return TextHeight() + 2; }
// The bar's black line is its last row; the text sits centred in the rows above it.
int BarTextTop() { return std::max(0, (kMenuBarHeight - 1 - TextHeight()) / 2); }

struct BarItem {
  int left, right;
};

std::vector<BarItem> BarLayout(const MenuResource& menu) {
  std::vector<BarItem> items;
  int x = 0;
  for (int i = 0; i < menu.popupCount; ++i) {
    int width = TextWidth(StripMnemonic(menu.popups[i].text ? menu.popups[i].text : "")) + 2 * CharWidth();
    items.push_back(BarItem{x, x + width});
    x += width;
  }
  return items;
}

// An item's text before the tab (with its '&') and after it.
std::string ItemLabel(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  return text.substr(0, text.find('\t'));
}
std::string ItemShortcut(const MenuItemResource& item) {
  std::string text = item.text ? item.text : "";
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

struct PopupGeometry {
  RECT frame;          // picture pixels, right and bottom exclusive
  int itemTop;         // top of the first item
  int labelX;          // where item texts start
  int shortcutRight;   // where shortcut texts end
};

PopupGeometry PopupLayout(const Window& window, const MenuResource& menu, int index) {
  const MenuPopupResource& popup = menu.popups[index];
  int labelWidth = 0, shortcutWidth = 0;
  for (int i = 0; i < popup.itemCount; ++i) {
    labelWidth = std::max(labelWidth, TextWidth(StripMnemonic(ItemLabel(popup.items[i]))));
    shortcutWidth = std::max(shortcutWidth, TextWidth(ItemShortcut(popup.items[i])));
  }
  int margin = 2 * CharWidth();
  int width = 1 + margin + labelWidth + (shortcutWidth ? 3 * CharWidth() + shortcutWidth : 0) + margin + 1;
  BarItem bar = BarLayout(menu)[size_t(index)];
  width = std::max(width, bar.right - bar.left);
  int height = 1 + 1 + popup.itemCount * ItemHeight() + 1 + 1;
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
  int top = g.itemTop + item * ItemHeight();
  return RECT{int16_t(g.frame.left + 1), int16_t(top), int16_t(g.frame.right - 1), int16_t(top + ItemHeight())};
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

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// ---- Drawing ---------------------------------------------------------------------------------------------

// A DC on the whole picture, menu bar included, released at the end of the scope.
class PictureDC {
 public:
  explicit PictureDC(Window& window) : window_(window), hdc_(MakeWindowDC(window, true)) {}
  ~PictureDC() {
    if (hdc_) ReleaseWindowDC(window_, hdc_);
  }
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;
  HDC get() const { return hdc_; }

 private:
  Window& window_;
  HDC hdc_;
};

void Fill(HDC hdc, const RECT& r, bool black) {
  PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, black ? BLACKNESS : WHITENESS);
}

// Text in black on white, or white on black for the selection.
void SetColours(HDC hdc, bool inverted) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, inverted ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

void DrawBar(Window& window, const MenuResource& menu, int highlighted) {
  PictureDC dc(window);
  HDC hdc = dc.get();
  if (!hdc) return;
  int width = window.surface.width;
  Fill(hdc, RECT{0, 0, int16_t(width), int16_t(kMenuBarHeight - 1)}, false);
  Fill(hdc, RECT{0, int16_t(kMenuBarHeight - 1), int16_t(width), int16_t(kMenuBarHeight)}, true);
  std::vector<BarItem> items = BarLayout(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    bool selected = int(i) == highlighted;
    RECT box{int16_t(items[i].left), 0, int16_t(items[i].right), int16_t(kMenuBarHeight - 1)};
    if (selected) Fill(hdc, box, true);
    SetColours(hdc, selected);
    RECT text{int16_t(items[i].left + CharWidth()), int16_t(BarTextTop()), box.right,
              int16_t(BarTextTop() + TextHeight())};
    DrawText(hdc, menu.popups[i].text ? menu.popups[i].text : "", -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  }
}

void DrawPopup(Window& window, const MenuResource& menu, int index, int selected) {
  PictureDC dc(window);
  HDC hdc = dc.get();
  if (!hdc) return;
  const MenuPopupResource& popup = menu.popups[index];
  PopupGeometry g = PopupLayout(window, menu, index);
  const RECT& f = g.frame;
  Fill(hdc, f, true);
  Fill(hdc, RECT{int16_t(f.left + 1), int16_t(f.top + 1), int16_t(f.right - 1), int16_t(f.bottom - 1)}, false);
  for (int i = 0; i < popup.itemCount; ++i) {
    RECT row = ItemRect(g, i);
    bool inverted = i == selected;
    if (inverted) Fill(hdc, row, true);
    SetColours(hdc, inverted);
    int textTop = row.top + (ItemHeight() - TextHeight()) / 2;
    RECT label{int16_t(g.labelX), int16_t(textTop), int16_t(g.shortcutRight), int16_t(textTop + TextHeight())};
    DrawText(hdc, ItemLabel(popup.items[i]).c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    std::string shortcut = ItemShortcut(popup.items[i]);
    if (!shortcut.empty()) {
      DrawText(hdc, shortcut.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  }
}

// ---- Menu mode -------------------------------------------------------------------------------------------

class MenuMode {
 public:
  MenuMode(HWND hwnd, const MenuResource& menu) : hwnd_(hwnd), menu_(menu) {}

  void run(int bar, bool open, int item) {
    select(bar, open, item);
    while (!done_) {
      BackendEvent event;
      if (!WaitBackendEvent(&event)) break;
      Window* w = FindWindowRecord(hwnd_);
      if (!w) return;
      switch (event.type) {
        case BackendEvent::Expose:
          if (Window* exposed = FindByNative(event.window)) {
            exposed->surface.markDirty(0, 0, exposed->surface.width, exposed->surface.height);
          }
          break;
        case BackendEvent::Close:
          // Leaves the menu; the close is then handled as if the menu had not been there.
          State().returnedEvents.push_front(event);
          done_ = true;
          break;
        case BackendEvent::Quit:
          done_ = true;
          break;
        case BackendEvent::FocusOut:
          // The user went to another program (Alt+Tab, a click elsewhere): the menu is left, as leaving the
          // window leaves it, so that the first click on coming back reaches the window.
          done_ = true;
          State().altAlone = false;
          break;
        case BackendEvent::FocusIn:
          break;
        case BackendEvent::MouseMove:
        case BackendEvent::MouseDown:
        case BackendEvent::MouseUp:
          if (event.window == w->native) {
            mouse(event);
          } else if (event.type == BackendEvent::MouseDown) {
            done_ = true;   // a click on another window leaves the menu
          }
          break;
        case BackendEvent::KeyDown:
          if (event.window == 0 || event.window == w->native) key(event);
          break;
        case BackendEvent::KeyUp:
        case BackendEvent::Readable:   // served inside WaitBackendEvent, never seen here
          break;
      }
    }
    leave();
  }

 private:
  Window* window() const { return FindWindowRecord(hwnd_); }
  const MenuPopupResource& popup(int index) const { return menu_.popups[index]; }

  // Moves the selection: bar item `bar` highlighted, its popup open or not, item `item` in it selected.
  void select(int bar, bool open, int item) {
    Window* w = window();
    if (!w) return;
    if (open_ && (!open || bar != bar_)) closePopup(*w);
    if (bar != bar_) DrawBar(*w, menu_, bar);
    bar_ = bar;
    if (open && popup(bar).itemCount == 0) open = false;
    if (open && !open_) savePopupArea(*w);
    if (open && (!open_ || item != item_)) DrawPopup(*w, menu_, bar, item);
    open_ = open;
    item_ = open ? item : -1;
  }

  void savePopupArea(Window& w) {
    GdiFinishDrawing();
    saved_ = clippedPopupFrame(w);
    savedPixels_.clear();
    for (int y = saved_.top; y < saved_.bottom; ++y) {
      for (int x = saved_.left; x < saved_.right; ++x) savedPixels_.push_back(w.surface.at(x, y));
    }
  }

  void closePopup(Window& w) {
    GdiFinishDrawing();
    size_t i = 0;
    for (int y = saved_.top; y < saved_.bottom; ++y) {
      for (int x = saved_.left; x < saved_.right; ++x) w.surface.at(x, y) = savedPixels_[i++];
    }
    w.surface.markDirty(saved_.left, saved_.top, saved_.right, saved_.bottom);
    savedPixels_.clear();
    open_ = false;
    item_ = -1;
  }

  RECT clippedPopupFrame(const Window& w) const {
    RECT f = PopupLayout(w, menu_, bar_).frame;
    f.left = std::max<int16_t>(f.left, 0), f.top = std::max<int16_t>(f.top, 0);
    f.right = std::min<int16_t>(f.right, int16_t(w.surface.width));
    f.bottom = std::min<int16_t>(f.bottom, int16_t(w.surface.height));
    return f;
  }

  void choose(int item) {
    command_ = int(popup(bar_).items[item].command);
    done_ = true;
  }

  void mouse(const BackendEvent& event) {
    Window* w = window();
    int barHit = BarHit(menu_, event.x, event.y);
    int itemHit = -1;
    bool inPopup = false;
    if (open_) {
      PopupGeometry g = PopupLayout(*w, menu_, bar_);
      inPopup = Inside(g.frame, event.x, event.y);
      if (inPopup) itemHit = ItemHit(g, popup(bar_).itemCount, event.x, event.y);
    }
    switch (event.type) {
      case BackendEvent::MouseMove:
        if (barHit >= 0 && barHit != bar_ && open_) {
          select(barHit, true, -1);
        } else if (inPopup && itemHit >= 0) {
          select(bar_, true, itemHit);
        }
        break;
      case BackendEvent::MouseDown:
        if (barHit >= 0) {
          // A second click on the open popup's title closes the menu, as on the desktop.
          if (barHit == bar_ && open_) {
            done_ = true;
          } else {
            select(barHit, true, -1);
          }
        } else if (inPopup) {
          if (itemHit >= 0) select(bar_, true, itemHit);
        } else {
          done_ = true;
        }
        break;
      default:
        if (inPopup && itemHit >= 0) choose(itemHit);
        break;
    }
  }

  void key(const BackendEvent& event) {
    int popups = menu_.popupCount;
    int items = open_ ? popup(bar_).itemCount : 0;
    switch (event.key) {
      case VK_LEFT:
        select((bar_ + popups - 1) % popups, open_, open_ ? 0 : -1);
        break;
      case VK_RIGHT:
        select((bar_ + 1) % popups, open_, open_ ? 0 : -1);
        break;
      case VK_DOWN:
        if (!open_) {
          select(bar_, true, 0);
        } else if (items > 0) {
          select(bar_, true, (item_ + 1) % items);
        }
        break;
      case VK_UP:
        if (!open_) {
          select(bar_, true, popup(bar_).itemCount - 1);
        } else if (items > 0) {
          select(bar_, true, (item_ + items - 1 + (item_ < 0 ? 1 : 0)) % items);
        }
        break;
      case VK_RETURN:
        if (!open_) {
          select(bar_, true, 0);
        } else if (item_ >= 0) {
          choose(item_);
        }
        break;
      case VK_ESCAPE:
      case VK_MENU:
      case VK_F10:
        done_ = true;
        break;
      default:
        mnemonic(char(event.key), event.modifiers & BackendAlt);
        break;
    }
  }

  // A letter chooses the item it marks in the open popup; with Alt, or with no popup open, it opens the
  // popup it marks on the bar.
  void mnemonic(char letter, bool alt) {
    if (open_ && !alt) {
      const MenuPopupResource& p = popup(bar_);
      for (int i = 0; i < p.itemCount; ++i) {
        if (MnemonicOf(ItemLabel(p.items[i])) == letter) {
          choose(i);
          return;
        }
      }
      return;
    }
    for (int i = 0; i < menu_.popupCount; ++i) {
      if (MnemonicOf(menu_.popups[i].text ? menu_.popups[i].text : "") == letter) {
        select(i, true, 0);
        return;
      }
    }
  }

  void leave() {
    Window* w = window();
    if (!w) return;
    if (open_) closePopup(*w);
    DrawBar(*w, menu_, -1);
    if (command_ >= 0) PostMessage(hwnd_, WM_COMMAND, WPARAM(command_), 0);
  }

  HWND hwnd_;
  const MenuResource& menu_;
  int bar_ = -1;
  bool open_ = false;
  int item_ = -1;
  bool done_ = false;
  int command_ = -1;
  RECT saved_{};
  std::vector<uint32_t> savedPixels_;
};

const MenuResource* WindowMenu(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  const MenuResource* menu = w ? MenuData(w->menu) : nullptr;
  return menu && menu->popupCount > 0 ? menu : nullptr;
}

int FindPopup(const MenuResource& menu, const char* text) {
  for (int i = 0; i < menu.popupCount; ++i) {
    if (StripMnemonic(menu.popups[i].text ? menu.popups[i].text : "") == text) return i;
  }
  return -1;
}

}  // namespace

const MenuResource* MenuData(HMENU menu) {
  const MenuResource* const* data = g_menus.find(menu.value);
  return data ? *data : nullptr;
}

void DrawMenuBar(Window& window, int highlighted) {
  if (const MenuResource* menu = MenuData(window.menu)) DrawBar(window, *menu, highlighted);
}

void TrackMenuFromMouse(HWND hwnd, int x, int y) {
  const MenuResource* menu = WindowMenu(hwnd);
  if (!menu) return;
  int bar = BarHit(*menu, x, y);
  if (bar < 0) return;
  MenuMode(hwnd, *menu).run(bar, true, -1);
}

void TrackMenuFromKeyboard(HWND hwnd, char mnemonic) {
  const MenuResource* menu = WindowMenu(hwnd);
  if (!menu) return;
  if (mnemonic == 0) {
    MenuMode(hwnd, *menu).run(0, false, -1);
    return;
  }
  for (int i = 0; i < menu->popupCount; ++i) {
    if (MnemonicOf(menu->popups[i].text ? menu->popups[i].text : "") == mnemonic) {
      MenuMode(hwnd, *menu).run(i, true, 0);
      return;
    }
  }
}

bool MenuHasMnemonic(const Window& window, char mnemonic) {
  const MenuResource* menu = MenuData(window.menu);
  if (!menu || mnemonic == 0) return false;
  for (int i = 0; i < menu->popupCount; ++i) {
    if (MnemonicOf(menu->popups[i].text ? menu->popups[i].text : "") == mnemonic) return true;
  }
  return false;
}

void ResetMenus() {
  g_menus.clear();
  g_loaded.clear();
}

}  // namespace user

using namespace user;

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = Resources();
  if (!Started() || !IsModuleInstance(instance) || !set) return HMENU();
  for (int i = 0; i < set->menuCount; ++i) {
    const MenuResource* menu = &set->menus[i];
    if (!NameMatches(menu->name, menu->id, name)) continue;
    auto it = g_loaded.find(menu);
    if (it != g_loaded.end()) return HMENU(it->second);
    uint16_t value = g_menus.add(std::make_unique<const MenuResource*>(menu));
    if (value) g_loaded[menu] = value;
    return HMENU(value);
  }
  return HMENU();
}

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->menu : HMENU();
}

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
