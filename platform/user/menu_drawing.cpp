// Menu drawing (menu_drawing.h): black on white, the selection white on black.
#include "user/menu_drawing.h"

#include "user/menu_layout.h"
#include "user/menu_resources.h"
#include "user/paint.h"

namespace user {

namespace {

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

}  // namespace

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
    RECT text{int16_t(items[i].left + MenuCharWidth()), int16_t(BarTextTop()), box.right,
              int16_t(BarTextTop() + MenuTextHeight())};
    DrawText(hdc, PopupText(menu, int(i)), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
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
    int textTop = row.top + (MenuItemHeight() - MenuTextHeight()) / 2;
    RECT label{int16_t(g.labelX), int16_t(textTop), int16_t(g.shortcutRight), int16_t(textTop + MenuTextHeight())};
    DrawText(hdc, ItemLabel(popup.items[i]).c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    std::string shortcut = ItemShortcut(popup.items[i]);
    if (!shortcut.empty()) {
      DrawText(hdc, shortcut.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  }
}

void DrawMenuBar(Window& window, int highlighted) {
  if (const MenuResource* menu = MenuData(window.menu)) DrawBar(window, *menu, highlighted);
}

}  // namespace user
