// The window calls of the API above the registry: creating a program's window from its class,
// showing, enabling, coordinates, and the default window procedure, which brings in the menu bar.
// The records themselves are window_registry.cpp's, painting paint.cpp's.
#include <algorithm>

#include "user/cursor_icon.h"
#include "user/key_focus.h"
#include "user/menu_drawing.h"
#include "user/menu_layout.h"
#include "user/menu_mode.h"
#include "user/paint.h"
#include "user/session.h"
#include "user/window_class.h"
#include "user/window_registry.h"

using namespace user;

namespace {

// Used for CW_USEDEFAULT sizes; the program always passes its own.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

}  // namespace

// Makes the record first, then sends WM_CREATE and WM_SIZE, and shows the window last. The window
// procedure may destroy the window during these messages, so the handle is checked again after
// each step, and a null handle comes back if the window is gone.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int, int, int width, int height, HWND,
                  HMENU menu, HINSTANCE, void*) {
  if (!started()) return HWND();
  const RegisteredClass* cls = findClass(className);
  if (!cls) return HWND();
  // findClass returns a pointer into a vector that can move when another class is added, so the
  // class and its name are copied.
  WNDCLASS wc = cls->wc;
  std::string name = cls->name;
  // The caller's menu wins, then a numbered class menu, then one named by text, which
  // RegisterClass keeps apart in menuName.
  if (!menu && wc.lpszMenuName) menu = LoadMenu(wc.hInstance, wc.lpszMenuName);
  if (!menu && !cls->menuName.empty()) menu = LoadMenu(wc.hInstance, cls->menuName.c_str());
  if (width == CW_USEDEFAULT) width = kDefaultWidth;
  if (height == CW_USEDEFAULT) height = kDefaultHeight;
  // A window 240 high with a menu leaves 240 - 20 - 20 = 200 for the client area;
  // createWindowRecord raises a negative result to 0.
  int clientHeight = height - kCaptionHeight - (menu ? kMenuBarHeight : 0);

  Window* w = createWindowRecord(WindowKind::Program, title ? title : "", style, wc.lpfnWndProc,
                                 wc.hbrBackground, wc.hCursor, menu, width, clientHeight, 0);
  if (!w) return HWND();
  w->className = name;
  setWindowIcon(*w, wc.hIcon);
  HWND hwnd = w->handle;
  // There is no room for a creation record's address in a 32-bit lParam; the program takes nothing from
  // it.
  if (SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return HWND();
  }
  if (!IsWindow(hwnd)) return HWND();
  w = findWindowRecord(hwnd);
  SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->clientWidth, w->clientHeight));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : HWND();
}

// Returns whether the window was visible before, not whether the call succeeded. Every cmd but
// SW_HIDE shows it, and a call that changes nothing leaves the picture alone.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = findWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasVisible = w->visible;
  bool show = cmd != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  w->visible = show;
  Backend* b = currentBackend();
  b->showWindow(b->self, w->native, show);
  if (show) {
    w->surface.markDirty(0, 0, w->surface.width, w->surface.height);
    if (w->menu) drawMenuBar(*w, -1);
    invalidateClient(*w, nullptr, true);
  }
  return wasVisible;
}

// The result is the earlier state: TRUE when the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = findWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = !w->enabled;
  w->enabled = enable != 0;
  return wasDisabled;
}

void GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  Window* w = findWindowRecord(hwnd);
  *rect = w ? RECT{0, 0, int16_t(w->clientWidth), int16_t(w->clientHeight)} : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = findWindowRecord(hwnd);
  if (!w || !point) return;
  // With the picture at (100, 50) and a menu bar 20 high, client point (5, 5) becomes (105, 75).
  POINT origin = pictureScreenOrigin(*w);
  point->x = int16_t(point->x + origin.x + w->clientX);
  point->y = int16_t(point->y + origin.y + w->clientY);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  Window* w = findWindowRecord(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before the comparison. WM_CLOSE is sent rather than the
      // window destroyed here, so that the window's own procedure can handle closing first.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ERASEBKGND: {
      HDC hdc(wParam);
      // Without a brush or a DC nothing is filled, and 0 tells the sender that the background was
      // not erased.
      if (!w->background || !hdc) return 0;
      HGDIOBJ old = SelectObject(hdc, w->background);
      const RECT& r = w->eraseRect;
      PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
      if (old) SelectObject(hdc, old);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SYSKEYDOWN: {
      bool alt = keyState().keyModifiers & BackendAlt;
      // Alt+F4 takes the same path as the system menu's close: WM_SYSCOMMAND, WM_CLOSE, then
      // DestroyWindow.
      if (wParam == VK_F4 && alt) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F10 && !alt && w->menu) {
        trackMenuFromKeyboard(hwnd, 0);
      } else if (alt && w->menu && menuHasMnemonic(*w, char(wParam))) {
        trackMenuFromKeyboard(hwnd, char(wParam));
      }
      return 0;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && keyState().altAlone && w->menu) {
        // Cleared before tracking starts, so that one release of Alt opens the menu only once.
        keyState().altAlone = false;
        trackMenuFromKeyboard(hwnd, 0);
      }
      return 0;
    default:
      return 0;
  }
}
