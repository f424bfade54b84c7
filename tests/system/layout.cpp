// Measuring the program's layout by running it once on the headless backend.
#include "layout.h"

#include "headless.h"
#include "platform.h"
#include "resources/resources.h"
#include "shell/geometry.h"
#include "shell/face.h"
#include "win16res.h"

ClientPoint Layout::keyCentre(int keyCode) const {
  int row = (keyCode - 100) / 9, column = (keyCode - 100) % 9;
  RECT r = keyCode == 104 ? EnterRect() : KeyRect(row, column);
  // The centre of the pixels strictly inside the rectangle, where a click hits the key.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::optional<Layout> ProbeLayout(std::string* error) {
  HeadlessBackend backend;
  HINSTANCE instance = PlatformStart(backend.table(), PlatformOptions{});
  RegisterResources(&TallixResources);
  Layout layout;
  bool measured = false;
  backend.setSource([&](BackendEvent*) {
    if (measured) return false;
    measured = true;
    std::vector<BackendWindow> windows = backend.windows();
    if (windows.empty()) return false;
    layout.pictureWidth = backend.width(windows.front());
    layout.pictureHeight = backend.height(windows.front());
    // Among the windows shown in the main picture the main window has the largest client area.
    long best = -1;
    for (uint32_t value = 1; value <= 0xFFFF; ++value) {
      HWND hwnd{uint16_t(value)};
      int x = 0, y = 0;
      if (!IsWindow(hwnd) || PlatformNativeWindow(hwnd, &x, &y) != windows.front()) continue;
      RECT client;
      GetClientRect(hwnd, &client);
      long area = long(client.right) * long(client.bottom);
      if (area <= best) continue;
      best = area;
      layout.clientX = x, layout.clientY = y;
      POINT bar, item;
      if (PlatformMenuItemPoints(hwnd, "Edit", "Paste", &bar, &item)) {
        layout.editBar = {bar.x, bar.y};
        layout.editPaste = {item.x, item.y};
      }
      if (PlatformMenuItemPoints(hwnd, "Help", "About Tallix...", &bar, &item)) {
        layout.helpBar = {bar.x, bar.y};
        layout.helpAbout = {item.x, item.y};
      }
    }
    return false;   // no more input: the program closes its window and WinMain returns
  });
  static char commandLine[] = "";
  WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  if (!measured || layout.pictureWidth == 0) {
    *error = "the program showed no window on the headless backend";
    return std::nullopt;
  }
  if (layout.editBar.y >= 0 || layout.helpBar.y >= 0) {
    *error = "the platform found no Edit > Paste or Help > About Tallix... on the menu bar";
    return std::nullopt;
  }
  return layout;
}
