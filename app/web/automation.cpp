// Points for programs that drive the page as a user would (its tests, or anyone scripting it): where a
// key is, where a window's client area starts, and where to click for a menu item; and what the page's
// accessible twin of the windows names: the keys with the labels they show now, the menus, the boxes'
// texts and buttons. They only answer questions; input still goes through the page's own events. Called
// while the program waits for input.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"
#include "shell/face.h"
#include "tallix/calc.h"

namespace {

void Put(int32_t* out, POINT point) { out[0] = point.x, out[1] = point.y; }

// Where the texts below go; tallix_text_out gives the page its address.
char g_textOut[4096];

int PutText(const std::string& text) {
  size_t length = std::min(text.size(), sizeof g_textOut);
  std::memcpy(g_textOut, text.data(), length);
  return int(length);
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + '\t' + std::to_string(r.top) + '\t' + std::to_string(r.right) + '\t' +
         std::to_string(r.bottom);
}

// The label key `keyCode` shows now, as UTF-8 (after f its second function; a key without one still
// shows its first), and whether it is a prefix in effect: 1 for f or HYP while on, 0 while off, -1 for
// other keys.
std::string ShownLabel(int keyCode) { return PlatformOemTextToUtf8(KeyLabel(keyCode)); }
int KeyInEffect(int keyCode) { return keyCode == 100 ? ShiftFlag != 0 : keyCode == 128 ? HypFlag != 0 : -1; }


}  // namespace

extern "C" {

// The centre of the key with this KeyCode in the main window's client coordinates; 0 for no such key.
__attribute__((export_name("tallix_key_centre"))) int TallixKeyCentre(int keyCode, int32_t* point) {
  std::optional<POINT> centre = KeyCentre(keyCode);
  if (!centre) return 0;
  Put(point, *centre);
  return 1;
}

// Where the client area of the window shown by native window `native` starts in its picture; 0 for none.
__attribute__((export_name("tallix_client_origin"))) int TallixClientOrigin(int native, int32_t* point) {
  HWND hwnd = PlatformWindowOf(native);
  int x = 0, y = 0;
  if (!hwnd || PlatformNativeWindow(hwnd, &x, &y) != native) return 0;
  point[0] = x, point[1] = y;
  return 1;
}

// The menu bar point and the item point (client coordinates of the window shown by `native`) that open
// popup `popup` and choose its item `item` (UTF-8 texts as the menu shows them, without '&' and
// accelerator); 0 when there is no such item.
__attribute__((export_name("tallix_menu_points"))) int TallixMenuPoints(int native, const char* popup,
                                                                         const char* item, int32_t* points) {
  HWND hwnd = PlatformWindowOf(native);
  POINT bar{}, entry{};
  if (!hwnd || !PlatformMenuItemPoints(hwnd, popup, item, &bar, &entry)) return 0;
  Put(points, bar);
  Put(points + 2, entry);
  return 1;
}

// The keypad in reading order (the top row first, each row from the left): one line a key, "KeyCode, left,
// top, right, bottom (client coordinates), in effect (as KeyInEffect), label", tab-separated, in the text
// out buffer; returns the text's length.
__attribute__((export_name("tallix_keypad"))) int TallixKeypad() {
  std::string text;
  for (int row = 5; row >= 0; --row) {
    for (int column = 0; column < 9; ++column) {
      int keyCode = 100 + 9 * row + column;
      std::optional<RECT> area = KeyArea(keyCode);
      if (!area) continue;
      text += std::to_string(keyCode) + '\t' + Rect(*area) + '\t' + std::to_string(KeyInEffect(keyCode)) + '\t' +
              ShownLabel(keyCode) + '\n';
    }
  }
  return PutText(text);
}

// The menu bar of the window shown by `native`: one line a popup, its text and then its items' texts,
// tab-separated, in the text out buffer; returns the text's length (0 for a window without a menu).
__attribute__((export_name("tallix_menu_outline"))) int TallixMenuOutline(int native) {
  std::string text;
  if (HWND hwnd = PlatformWindowOf(native)) {
    for (const std::vector<std::string>& popup : PlatformMenuOutline(hwnd)) {
      for (size_t i = 0; i < popup.size(); ++i) text += (i ? "\t" : "") + popup[i];
      text += '\n';
    }
  }
  return PutText(text);
}

// The texts and buttons of the box shown by `native`: one line each, "T" for a text or "B" for a button,
// its left, top, right, bottom (client coordinates), its text, tab-separated, in the text out buffer;
// returns the text's length.
__attribute__((export_name("tallix_controls"))) int TallixControls(int native) {
  std::string text;
  if (HWND hwnd = PlatformWindowOf(native)) {
    for (const PlatformControl& control : PlatformControls(hwnd))
      text += std::string(control.button ? "B\t" : "T\t") + Rect(control.rect) + '\t' + control.text + '\n';
  }
  return PutText(text);
}

__attribute__((export_name("tallix_text_out"))) char* TallixTextOut() { return g_textOut; }

// Room for the texts the page passes to the functions above.
__attribute__((export_name("tallix_text_buffer"))) char* TallixTextBuffer() {
  static char buffer[256];
  return buffer;
}

}  // extern "C"
