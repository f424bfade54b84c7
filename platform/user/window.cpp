// Window classes and top-level windows: creation and destruction with their native windows, showing,
// enabling, coordinates, and the default window procedure. The queue lives in message_queue.cpp,
// painting in paint.cpp.
#include <strings.h>

#include <algorithm>

#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "codepage.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"
#include "user/user_internal.h"

namespace user {

namespace {

// Used for CW_USEDEFAULT sizes; the program always passes its own.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

// This process's classes, then those another instance of the module registered.
const RegisteredClass* FindClass(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const RegisteredClass& c : State().classes) {
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  }
  kernel::ModuleRegistry* module = KernelModule();
  std::optional<std::vector<uint8_t>> data = module ? module->findClass(name) : std::nullopt;
  std::optional<RegisteredClass> shared = data ? ClassFrom(name, *data) : std::nullopt;
  if (!shared) return nullptr;
  State().classes.push_back(std::move(*shared));
  return &State().classes.back();
}

bool HasAlt(uint16_t modifiers) { return modifiers & BackendAlt; }

}  // namespace

Window* FindWindowRecord(HWND hwnd) { return Started() ? State().windows.find(hwnd.value) : nullptr; }

Window* FindByNative(BackendWindow native) {
  if (native == 0) return nullptr;
  for (HWND hwnd : State().zOrder) {
    Window* w = FindWindowRecord(hwnd);
    if (w && w->native == native) return w;
  }
  return nullptr;
}

Window* ActiveWindow() {
  const auto& order = State().zOrder;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (w && w->visible) return w;
  }
  return nullptr;
}

Window* CreateWindowRecord(WindowKind kind, const std::string& title, DWORD style, WNDPROC proc,
                           HBRUSH background, HCURSOR cursor, HMENU menu, int clientWidth,
                           int clientHeight, BackendWindow owner, POINT position) {
  UserState& s = State();
  auto window = std::make_unique<Window>();
  window->kind = kind;
  window->title = title;
  window->style = style;
  window->proc = proc;
  window->background = background;
  window->cursor = cursor;
  window->menu = menu;
  window->clientX = 0;
  window->clientY = menu ? kMenuBarHeight : 0;
  window->clientWidth = std::max(clientWidth, 0);
  window->clientHeight = std::max(clientHeight, 0);
  window->eraseRect = RECT{0, 0, int16_t(window->clientWidth), int16_t(window->clientHeight)};
  // A picture needs at least one pixel; a window without client area still has a native window.
  int pictureWidth = std::max(window->clientWidth, 1);
  int pictureHeight = std::max(window->clientY + window->clientHeight, 1);

  std::string utf8Title = codepage::Windows1252ToUtf8(title);
  BackendWindowDesc desc;
  desc.width = pictureWidth;
  desc.height = pictureHeight;
  desc.title = utf8Title.c_str();
  desc.owner = owner;
  desc.x = position.x;
  desc.y = position.y;
  desc.resizable = style & WS_THICKFRAME;
  desc.minimisable = kind == WindowKind::Program && (style & WS_MINIMIZEBOX);
  window->native = s.backend->createWindow(s.backend->self, &desc);
  if (window->native == 0) return nullptr;
  window->surface = Surface(pictureWidth, pictureHeight, 0xFFFFFF);

  BackendWindow native = window->native;
  Window* record = window.get();
  uint16_t value = s.windows.add(std::move(window));
  if (value == 0) {
    s.backend->destroyWindow(s.backend->self, native);
    return nullptr;
  }
  record->handle = HWND(value);
  s.zOrder.push_back(record->handle);
  return record;
}

POINT PictureScreenOrigin(const Window& window) {
  Backend* b = State().backend;
  int x = 0, y = 0;
  if (b->windowPosition) b->windowPosition(b->self, window.native, &x, &y);
  return POINT{int16_t(x), int16_t(y)};
}

std::vector<HWND> DisableForModal(HWND owner) {
  std::vector<HWND> disabled;
  auto disable = [&](HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (w && w->enabled) {
      w->enabled = false;
      disabled.push_back(hwnd);
    }
  };
  if (owner) {
    disable(owner);
  } else {
    for (HWND hwnd : std::vector<HWND>(State().zOrder)) disable(hwnd);
  }
  return disabled;
}

void ReenableAfterModal(const std::vector<HWND>& disabled) {
  for (HWND hwnd : disabled) {
    if (Window* w = FindWindowRecord(hwnd)) w->enabled = true;
  }
}

void DestroyAllWindowsSilently() {
  UserState& s = State();
  for (HWND hwnd : s.zOrder) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) continue;
    for (HDC hdc : w->dcs) GdiDeleteSurfaceDC(hdc);
    w->dcs.clear();
    s.backend->destroyWindow(s.backend->self, w->native);
  }
  s.zOrder.clear();
  s.windows.clear();
  s.destroyed.clear();
}

}  // namespace user

using namespace user;

BOOL RegisterClass(const WNDCLASS* wc) {
  if (faults::Injected("RegisterClass")) return FALSE;
  if (!Started() || !wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || FindClass(wc->lpszClassName)) {
    return FALSE;
  }
  RegisteredClass cls{wc->lpszClassName, *wc, {}};
  cls.wc.lpszClassName = nullptr;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    cls.menuName = wc->lpszMenuName;
    cls.wc.lpszMenuName = nullptr;
  }
  // A class belongs to the module: every instance may create its windows, and none may register it again.
  if (kernel::ModuleRegistry* module = KernelModule()) {
    std::optional<std::vector<uint8_t>> data = DescribeClass(cls);
    if (!data || !module->addClass(cls.name, *data)) return FALSE;
  }
  State().classes.push_back(std::move(cls));
  return TRUE;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int, int, int width, int height, HWND,
                  HMENU menu, HINSTANCE, void*) {
  if (!Started()) return HWND();
  const RegisteredClass* cls = FindClass(className);
  if (!cls) return HWND();
  WNDCLASS wc = cls->wc;
  std::string name = cls->name;
  if (!menu && wc.lpszMenuName) menu = LoadMenu(wc.hInstance, wc.lpszMenuName);
  if (!menu && !cls->menuName.empty()) menu = LoadMenu(wc.hInstance, cls->menuName.c_str());
  if (width == CW_USEDEFAULT) width = kDefaultWidth;
  if (height == CW_USEDEFAULT) height = kDefaultHeight;
  int clientHeight = height - kCaptionHeight - (menu ? kMenuBarHeight : 0);

  Window* w = CreateWindowRecord(WindowKind::Program, title ? title : "", style, wc.lpfnWndProc,
                                 wc.hbrBackground, wc.hCursor, menu, width, clientHeight, 0);
  if (!w) return HWND();
  w->className = name;
  SetWindowIcon(*w, wc.hIcon);
  HWND hwnd = w->handle;
  // There is no room for a creation record's address in a 32-bit lParam; the program takes nothing from
  // it.
  if (SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return HWND();
  }
  if (!IsWindow(hwnd)) return HWND();
  w = FindWindowRecord(hwnd);
  SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->clientWidth, w->clientHeight));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : HWND();
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  UserState& s = State();
  for (HDC hdc : w->dcs) GdiDeleteSurfaceDC(hdc);
  w->dcs.clear();
  s.backend->destroyWindow(s.backend->self, w->native);
  s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), hwnd), s.zOrder.end());
  w->surface = Surface();
  w->visible = false;
  s.destroyed.push_back(s.windows.take(hwnd.value));
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasVisible = w->visible;
  bool show = cmd != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  w->visible = show;
  Backend* b = State().backend;
  b->showWindow(b->self, w->native, show);
  if (show) {
    w->surface.markDirty(0, 0, w->surface.width, w->surface.height);
    if (w->menu) DrawMenuBar(*w, -1);
    InvalidateClient(*w, nullptr, true);
  }
  return wasVisible;
}

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = !w->enabled;
  w->enabled = enable != 0;
  return wasDisabled;
}

void GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  Window* w = FindWindowRecord(hwnd);
  *rect = w ? RECT{0, 0, int16_t(w->clientWidth), int16_t(w->clientHeight)} : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !point) return;
  POINT origin = PictureScreenOrigin(*w);
  point->x = int16_t(point->x + origin.x + w->clientX);
  point->y = int16_t(point->y + origin.y + w->clientY);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ERASEBKGND: {
      HDC hdc(wParam);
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
      bool alt = HasAlt(State().keyModifiers);
      if (wParam == VK_F4 && alt) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F10 && !alt && w->menu) {
        TrackMenuFromKeyboard(hwnd, 0);
      } else if (alt && w->menu && MenuHasMnemonic(*w, char(wParam))) {
        TrackMenuFromKeyboard(hwnd, char(wParam));
      }
      return 0;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && State().altAlone && w->menu) {
        State().altAlone = false;
        TrackMenuFromKeyboard(hwnd, 0);
      }
      return 0;
    default:
      return 0;
  }
}
