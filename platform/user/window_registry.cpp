// The window registry (window_registry.h), with the API calls that only it needs: IsWindow,
// DestroyWindow and SendMessage.
#include "user/window_registry.h"

#include <algorithm>
#include <cassert>

#include "codepage.h"
#include "gdi/gdi_internal.h"
#include "user/session.h"

namespace user {

namespace {

void freeWindowDCs(Window& w) {
  for (HDC hdc : w.dcs) gdi::deleteSurfaceDC(hdc);
  w.dcs.clear();
}

}  // namespace

// Before the session has started no handle names a window, so the calls that look up their window
// here fail early.
Window* findWindowRecord(HWND hwnd) { return started() ? windowRegistry().windows.find(hwnd.value) : nullptr; }

Window* findByNative(BackendWindow native) {
  if (native == 0) return nullptr;
  WindowRegistry& r = windowRegistry();
  // This shortcut relies on DestroyWindow clearing the pair; otherwise a native value used again
  // could lead to a dead record.
  if (native == r.lastNative) return r.lastByNative;
  for (HWND hwnd : r.zOrder) {
    Window* w = findWindowRecord(hwnd);
    if (w && w->native == native) {
      r.lastNative = native, r.lastByNative = w;
      return w;
    }
  }
  return nullptr;
}

// Creates the native window first and stores the record after it, so each failure has only the
// steps before it to undo. The new window starts hidden and topmost in the stacking order.
Window* createWindowRecord(WindowKind kind, const std::string& title, DWORD style, WNDPROC proc,
                           HBRUSH background, HCURSOR cursor, HMENU menu, int clientWidth,
                           int clientHeight, BackendWindow owner, POINT position) {
  WindowRegistry& r = windowRegistry();
  Backend* b = currentBackend();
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
  // With a menu and a client height of 200 the picture is 20 + 200 = 220 high; with neither it is
  // 1.
  int pictureHeight = std::max(window->clientY + window->clientHeight, 1);

  // desc.title points into this string, so it must live until createWindow returns.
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
  window->native = b->createWindow(b->self, &desc);
  if (window->native == 0) return nullptr;
  window->surface = Surface(pictureWidth, pictureHeight, 0xFFFFFF);

  // The record is moved into the table below, so the native handle and the raw pointer are taken
  // while window still owns it.
  BackendWindow native = window->native;
  Window* record = window.get();
  uint16_t value = r.windows.add(std::move(window));
  // 0 means the table gave no handle; the native window would otherwise stay open with no record.
  if (value == 0) {
    b->destroyWindow(b->self, native);
    return nullptr;
  }
  record->handle = HWND(value);
  // A handle in the stacking order twice would outlive its window there.
  assert(std::find(r.zOrder.begin(), r.zOrder.end(), record->handle) == r.zOrder.end());
  r.zOrder.push_back(record->handle);
  return record;
}

POINT pictureScreenOrigin(const Window& window) {
  Backend* b = currentBackend();
  int x = 0, y = 0;
  b->windowPosition(b->self, window.native, &x, &y);
  return POINT{int16_t(x), int16_t(y)};
}

// The depth counts nested calls, and while it is above 0 freeDestroyedRecords keeps the records
// that outer callers may still hold.
LRESULT callWindowProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRegistry& r = windowRegistry();
  ++r.procDepth;
  LRESULT result = proc(hwnd, message, wParam, lParam);
  assert(r.procDepth > 0);
  --r.procDepth;
  return result;
}

void freeDestroyedRecords() {
  WindowRegistry& r = windowRegistry();
  if (r.procDepth == 0) r.destroyed.clear();
}

void destroyAllWindowsSilently() {
  WindowRegistry& r = windowRegistry();
  Backend* b = currentBackend();
  for (HWND hwnd : r.zOrder) {
    Window* w = findWindowRecord(hwnd);
    if (!w) continue;
    freeWindowDCs(*w);
    b->destroyWindow(b->self, w->native);
  }
  // A fresh registry also drops records waiting in destroyed, the procedure depth and the last
  // native look-up.
  r = WindowRegistry{};
}

}  // namespace user

using namespace user;

BOOL IsWindow(HWND hwnd) { return findWindowRecord(hwnd) != nullptr; }

// Sends WM_DESTROY while the handle, DCs and native window still work, then takes them down. The
// record itself moves to the destroyed list, as callers further up the stack may still point to
// it.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = findWindowRecord(hwnd);
  if (!w || w->destroying) return FALSE;
  // Set before the message, so that a DestroyWindow call from within WM_DESTROY returns FALSE
  // instead of starting again.
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  WindowRegistry& r = windowRegistry();
  Backend* b = currentBackend();
  freeWindowDCs(*w);
  b->destroyWindow(b->self, w->native);
  if (r.lastByNative == w) r.lastNative = 0, r.lastByNative = nullptr;
  [[maybe_unused]] auto removed = std::erase(r.zOrder, hwnd);
  assert(removed == 1);
  // The record may wait a while to be freed, so its picture is given up now.
  w->surface = Surface();
  w->visible = false;
  r.destroyed.push_back(r.windows.take(hwnd.value));
  // The handle still named this record: nothing else took its place while WM_DESTROY ran.
  assert(r.destroyed.back().get() == w);
  return TRUE;
}

// Calls the procedure directly and returns its result; an unknown window or one without a
// procedure gives 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindowRecord(hwnd);
  if (!w || !w->proc) return 0;
  return callWindowProcedure(w->proc, hwnd, message, wParam, lParam);
}
