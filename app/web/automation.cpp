// Points for programs that drive the page as a user would (its tests, or anyone scripting it): where a
// key is, where a window's client area starts, and where to click for a menu item. They only answer
// questions; input still goes through the page's own events. Called while the program waits for input.
#include <cstdint>
#include <string>

#include "platform.h"
#include "shell/face.h"

namespace {

void Put(int32_t* out, POINT point) { out[0] = point.x, out[1] = point.y; }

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

// Room for the texts the page passes to the functions above.
__attribute__((export_name("tallix_text_buffer"))) char* TallixTextBuffer() {
  static char buffer[256];
  return buffer;
}

}  // extern "C"
