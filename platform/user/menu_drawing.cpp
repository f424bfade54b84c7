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
  explicit PictureDC(Window& window) : window_(window), hdc_(makeWindowDC(window, true)) {}
  ~PictureDC() {
    // The handle can be null, in which case there is nothing to release and the drawing functions
    // return early.
    if (hdc_) releaseWindowDC(window_, hdc_);
  }
  // A copy would release the same DC a second time.
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;
  HDC get() const { return hdc_; }

 private:
  Window& window_;
  HDC hdc_;
};

void fill(HDC hdc, const RECT& r, bool black) {
  // The rectangle's right and bottom are exclusive, so the differences are the width and height
  // PatBlt takes.
  PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, black ? BLACKNESS : WHITENESS);
}

// Text in black on white, or white on black for the selection.
void setColours(HDC hdc, bool inverted) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, inverted ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

}  // namespace

void drawBar(Window& window, const MenuResource& menu, int highlighted) {
  PictureDC dc(window);
  HDC hdc = dc.get();
  if (!hdc) return;
  int width = window.surface.width;
  // Repainting the whole bar in white also wipes an earlier highlight, so callers needn't erase it
  // first.
  fill(hdc, RECT{0, 0, int16_t(width), int16_t(kMenuBarHeight - 1)}, false);
  fill(hdc, RECT{0, int16_t(kMenuBarHeight - 1), int16_t(width), int16_t(kMenuBarHeight)}, true);
  std::vector<BarItem> items = barLayout(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    bool selected = int(i) == highlighted;
    // The box stops one row short of the bar's height, which keeps the black line unbroken under a
    // highlighted title.
    RECT box{int16_t(items[i].left), 0, int16_t(items[i].right), int16_t(kMenuBarHeight - 1)};
    if (selected) fill(hdc, box, true);
    setColours(hdc, selected);
    RECT text{int16_t(items[i].left + menuCharWidth()), int16_t(barTextTop()), box.right,
              int16_t(barTextTop() + menuTextHeight())};
    // Without DT_NOPREFIX, DrawText underlines the letter after '&' instead of showing the '&'.
    DrawText(hdc, popupText(menu, int(i)), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  }
}

void drawPopup(Window& window, const MenuResource& menu, int index, int selected) {
  PictureDC dc(window);
  HDC hdc = dc.get();
  if (!hdc) return;
  const MenuPopupResource& popup = menu.popups[index];
  PopupGeometry g = popupLayout(window, menu, index);
  const RECT& f = g.frame;
  // Filling the frame black and then its inside white, one pixel in on each side, leaves the
  // 1-pixel border.
  fill(hdc, f, true);
  fill(hdc, RECT{int16_t(f.left + 1), int16_t(f.top + 1), int16_t(f.right - 1), int16_t(f.bottom - 1)}, false);
  for (int i = 0; i < popup.itemCount; ++i) {
    RECT row = itemRect(g, i);
    bool inverted = i == selected;
    if (inverted) fill(hdc, row, true);
    setColours(hdc, inverted);
    // A row is two pixels taller than its text, so the text starts one pixel below the row's top.
    int textTop = row.top + (menuItemHeight() - menuTextHeight()) / 2;
    RECT label{int16_t(g.labelX), int16_t(textTop), int16_t(g.shortcutRight), int16_t(textTop + menuTextHeight())};
    // Label and shortcut share one rectangle, the first drawn from its left edge and the second up
    // to its right edge; popupLayout made it wide enough for both.
    DrawText(hdc, itemLabel(popup.items[i]).c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    std::string shortcut = itemShortcut(popup.items[i]);
    if (!shortcut.empty()) {
      // DT_NOPREFIX shows an '&' in a shortcut as it is.
      DrawText(hdc, shortcut.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  }
}

void drawMenuBar(Window& window, int highlighted) {
  if (const MenuResource* menu = menuData(window.menu)) drawBar(window, *menu, highlighted);
}

}  // namespace user
