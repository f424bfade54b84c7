// Painting (paint.h) and its API calls: GetDC and ReleaseDC, BeginPaint and EndPaint, InvalidateRect and
// UpdateWindow.
#include "user/paint.h"

#include <algorithm>
#include <cassert>

#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "user/session.h"

namespace user {

namespace {

std::vector<HDC>& screenDCs() {
  static std::vector<HDC> dcs;   // GetDC(NULL) DCs not yet released
  return dcs;
}

// Set whenever a window's area is invalidated; cleared once a look at every window finds none to paint,
// so that the queue's check for a paint message before each wait costs nothing after a paint.
bool anyInvalid = false;

// Where a window's picture is on the screen, asked by its DCs only when a drawing needs it: the host is
// not asked at every GetDC.
POINT screenOriginOf(uint16_t owner) {
  Window* window = findWindowRecord(HWND(owner));
  return window ? pictureScreenOrigin(*window) : POINT{0, 0};
}

}  // namespace

HDC makeWindowDC(Window& window, bool wholePicture) {
  HDC hdc;
  uint16_t owner = window.handle.value;
  if (wholePicture) {
    RECT clip{0, 0, int16_t(window.surface.width), int16_t(window.surface.height)};
    hdc = gdi::createSurfaceDC(&window.surface, 0, 0, clip, screenOriginOf, owner, 0, 0);
  } else {
    RECT clip{int16_t(window.clientX), int16_t(window.clientY), int16_t(window.clientX + window.clientWidth),
              int16_t(window.clientY + window.clientHeight)};
    hdc = gdi::createSurfaceDC(&window.surface, window.clientX, window.clientY, clip, screenOriginOf, owner,
                             window.clientX, window.clientY);
  }
  if (hdc) {
    // GDI never hands out a live DC's handle again; one listed twice would be deleted twice.
    assert(std::find(window.dcs.begin(), window.dcs.end(), hdc) == window.dcs.end());
    window.dcs.push_back(hdc);
  }
  return hdc;
}

bool releaseWindowDC(Window& window, HDC hdc) {
  auto it = std::find(window.dcs.begin(), window.dcs.end(), hdc);
  if (it == window.dcs.end()) return false;
  window.dcs.erase(it);
  gdi::deleteSurfaceDC(hdc);
  return true;
}

void invalidateClient(Window& window, const RECT* rect, bool erase) {
  RECT r = rect ? *rect : RECT{0, 0, int16_t(window.clientWidth), int16_t(window.clientHeight)};
  r.left = std::max<int16_t>(r.left, 0);
  r.top = std::max<int16_t>(r.top, 0);
  r.right = std::min<int16_t>(r.right, int16_t(window.clientWidth));
  r.bottom = std::min<int16_t>(r.bottom, int16_t(window.clientHeight));
  if (r.right <= r.left || r.bottom <= r.top) return;
  anyInvalid = true;
  if (window.invalid) {
    RECT& u = window.invalidRect;
    u.left = std::min(u.left, r.left), u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right), u.bottom = std::max(u.bottom, r.bottom);
  } else {
    window.invalidRect = r;
    window.invalid = true;
  }
  window.eraseNeeded = window.eraseNeeded || erase;
}

void presentAll() {
  gdi::finishDrawing();
  // A hidden window's dirty picture waits here, and is marked whole again when the window is shown.
  if (!Surface::anyMarked) return;
  Surface::anyMarked = false;
  Backend* b = currentBackend();
  for (HWND hwnd : windowRegistry().zOrder) {
    Window* w = findWindowRecord(hwnd);
    if (!w || !w->visible || !w->surface.hasDirty()) continue;
    Surface& s = w->surface;
    for (int i = 0; i < s.dirtyAreaCount; ++i) {
      const Surface::Area& a = s.dirtyAreas[size_t(i)];
      b->present(b->self, w->native, s.pixels.data(), s.width, a.left, a.top, a.right - a.left, a.bottom - a.top);
    }
    s.clearDirty();
  }
}

Window* windowNeedingPaint(HWND filter) {
  if (!anyInvalid) return nullptr;
  for (HWND hwnd : windowRegistry().zOrder) {
    if (filter && !(hwnd == filter)) continue;
    Window* w = findWindowRecord(hwnd);
    if (w && w->visible && w->invalid) return w;
  }
  // None of all the windows needs painting: a hidden one that does is invalidated again when shown.
  if (!filter) anyInvalid = false;
  return nullptr;
}

void resetPaint() {
  anyInvalid = false;
  for (HDC hdc : screenDCs()) gdi::deleteSurfaceDC(hdc);
  screenDCs().clear();
}

}  // namespace user

using namespace user;

HDC GetDC(HWND hwnd) {
  if (!started()) return HDC();
  if (faults::Injected("GetDC")) return HDC();
  if (!hwnd) {
    const PlatformOptions& o = currentSession().options;
    HDC hdc = gdi::createSurfaceDC(nullptr, 0, 0, RECT{0, 0, int16_t(o.screenWidth), int16_t(o.screenHeight)},
                                 0, 0);
    if (hdc) screenDCs().push_back(hdc);
    return hdc;
  }
  Window* w = findWindowRecord(hwnd);
  return w ? makeWindowDC(*w, false) : HDC();
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!started() || !hdc) return 0;
  if (!hwnd) {
    auto& screen = screenDCs();
    auto it = std::find(screen.begin(), screen.end(), hdc);
    if (it == screen.end()) return 0;
    screen.erase(it);
    gdi::deleteSurfaceDC(hdc);
    return 1;
  }
  Window* w = findWindowRecord(hwnd);
  return w && releaseWindowDC(*w, hdc) ? 1 : 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return HDC();
  *ps = PAINTSTRUCT{};
  Window* w = findWindowRecord(hwnd);
  if (!w) return HDC();
  RECT area = w->invalid ? w->invalidRect
                         : RECT{0, 0, int16_t(w->clientWidth), int16_t(w->clientHeight)};
  bool erase = w->eraseNeeded;
  // Validated before anything is drawn, so that whatever the handler invalidates again is kept.
  w->invalid = false;
  w->eraseNeeded = false;
  HDC hdc = makeWindowDC(*w, false);
  ps->hdc = hdc;
  ps->rcPaint = area;
  if (erase && hdc) {
    w->eraseRect = area;
    // fErase tells the program that the background is still to be erased.
    ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc.value, 0) ? FALSE : TRUE;
    // A WM_ERASEBKGND the program sends itself later erases the whole client area.
    if (Window* still = findWindowRecord(hwnd)) {
      still->eraseRect = RECT{0, 0, int16_t(still->clientWidth), int16_t(still->clientHeight)};
    }
  }
  return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  Window* w = findWindowRecord(hwnd);
  if (w && ps) releaseWindowDC(*w, ps->hdc);
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!started()) return;
  if (!hwnd) {
    for (HWND each : windowRegistry().zOrder) {
      if (Window* w = findWindowRecord(each)) invalidateClient(*w, rect, erase);
    }
    return;
  }
  if (Window* w = findWindowRecord(hwnd)) invalidateClient(*w, rect, erase);
}

void UpdateWindow(HWND hwnd) {
  Window* w = findWindowRecord(hwnd);
  if (w && w->visible && w->invalid) SendMessage(hwnd, WM_PAINT, 0, 0);
}
