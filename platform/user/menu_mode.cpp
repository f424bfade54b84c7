// The menu mode (menu_mode.h): the selection moves over the bar and the open popup, the popup's area is
// saved when it opens and given back when it closes, and a chosen item is posted when the mode ends.
#include "user/menu_mode.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "gdi/gdi_internal.h"
#include "user/key_focus.h"
#include "user/menu_drawing.h"
#include "user/menu_layout.h"
#include "user/menu_resources.h"
#include "user/message_queue.h"
#include "user/window_registry.h"

namespace user {

namespace {

class MenuMode {
 public:
  MenuMode(HWND hwnd, const MenuResource& menu) : hwnd_(hwnd), menu_(menu) {}

  void run(int bar, bool open, int item) {
    select(bar, open, item);
    while (!done_) {
      BackendEvent event;
      if (!waitBackendEvent(&event)) break;
      Window* w = findWindowRecord(hwnd_);
      if (!w) return;
      switch (event.type) {
        case BackendEvent::Expose:
          if (Window* exposed = findByNative(event.window)) {
            exposed->surface.markDirty(0, 0, exposed->surface.width, exposed->surface.height);
          }
          break;
        case BackendEvent::Close:
          // Leaves the menu; the close is then handled as if the menu had not been there.
          returnBackendEvent(event);
          done_ = true;
          break;
        case BackendEvent::Quit:
          done_ = true;
          break;
        case BackendEvent::FocusOut:
          // The user went to another program (Alt+Tab, a click elsewhere): the menu is left, as leaving the
          // window leaves it, so that the first click on coming back reaches the window.
          done_ = true;
          keyState().altAlone = false;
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
        case BackendEvent::Readable:   // served inside waitBackendEvent, never seen here
          break;
      }
    }
    leave();
  }

 private:
  Window* window() const { return findWindowRecord(hwnd_); }
  const MenuPopupResource& popup(int index) const { return menu_.popups[index]; }

  // Moves the selection: bar item `bar` highlighted, its popup open or not, item `item` in it selected.
  void select(int bar, bool open, int item) {
    Window* w = window();
    if (!w) return;
    if (open_ && (!open || bar != bar_)) closePopup(*w);
    if (bar != bar_) drawBar(*w, menu_, bar);
    bar_ = bar;
    if (open && popup(bar).itemCount == 0) open = false;
    if (open && !open_) savePopupArea(*w);
    if (open && (!open_ || item != item_)) drawPopup(*w, menu_, bar, item);
    open_ = open;
    item_ = open ? item : -1;
  }

  void savePopupArea(Window& w) {
    gdi::finishDrawing();
    saved_ = clippedPopupFrame(w);
    savedPixels_.clear();
    for (int y = saved_.top; y < saved_.bottom; ++y) {
      for (int x = saved_.left; x < saved_.right; ++x) savedPixels_.push_back(w.surface.at(x, y));
    }
  }

  void closePopup(Window& w) {
    gdi::finishDrawing();
    // The saved pixels are exactly the saved area's: the picture never changes size.
    assert(savedPixels_.size() == size_t(saved_.right - saved_.left) * size_t(saved_.bottom - saved_.top));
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
    RECT f = popupLayout(w, menu_, bar_).frame;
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
    int barHit = barItemAt(menu_, event.x, event.y);
    int itemHit = -1;
    bool inPopup = false;
    if (open_) {
      PopupGeometry g = popupLayout(*w, menu_, bar_);
      inPopup = PtInRect(&g.frame, POINT{int16_t(event.x), int16_t(event.y)});
      if (inPopup) itemHit = popupItemAt(g, popup(bar_).itemCount, event.x, event.y);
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
      int item = itemWithMnemonic(popup(bar_), letter);
      if (item >= 0) choose(item);
      return;
    }
    int bar = popupWithMnemonic(menu_, letter);
    if (bar >= 0) select(bar, true, 0);
  }

  void leave() {
    Window* w = window();
    if (!w) return;
    if (open_) closePopup(*w);
    drawBar(*w, menu_, -1);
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

}  // namespace

void trackMenuFromMouse(HWND hwnd, int x, int y) {
  const MenuResource* menu = windowMenu(hwnd);
  if (!menu) return;
  int bar = barItemAt(*menu, x, y);
  if (bar < 0) return;
  MenuMode(hwnd, *menu).run(bar, true, -1);
}

void trackMenuFromKeyboard(HWND hwnd, char mnemonic) {
  const MenuResource* menu = windowMenu(hwnd);
  if (!menu) return;
  if (mnemonic == 0) {
    MenuMode(hwnd, *menu).run(0, false, -1);
    return;
  }
  int bar = popupWithMnemonic(*menu, mnemonic);
  if (bar >= 0) MenuMode(hwnd, *menu).run(bar, true, 0);
}

}  // namespace user
