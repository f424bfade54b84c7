// The backend's windows: making, showing and placing them, and their pictures shown through each window's
// framebuffer at the scale, which the first main window fixes to what fits the screen (or, at scale 1 on
// a screen of the picture's own pixels, put on the window from the platform's picture).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "process_guard.h"
#include "sdl_backend_state.h"
#include "sdl_input.h"
#include "sdl_wayland.h"
#include "sdl_x11.h"

void SdlBackend::State::show(NativeWindow& window, const uint32_t* pixels, int stride, int x, int y, int w, int h) {
  if (window.gone) return;
  if (window.direct) {
    window.presented = pixels, window.presentedStride = stride;
    const int right = std::min(x + w, window.width), bottom = std::min(y + h, window.height);
    x = std::max(x, 0), y = std::max(y, 0);
    if (window.shown && right > x && bottom > y)
      window.direct->show(pixels, stride, window.height, x, y, right - x, bottom - y);
    return;
  }
  SDL_Surface* surface = window.xlib ? nullptr : SDL_GetWindowSurface(window.sdl);
  if (surface == nullptr && !window.xlib) return;
  // The window manager may have forced another size on us; we show what fits.
  int limitW = std::min(window.width, (surface ? surface->w : window.xlib->width()) / scale);
  int limitH = std::min(window.height, (surface ? surface->h : window.xlib->height()) / scale);
  int right = std::min(x + w, limitW), bottom = std::min(y + h, limitH);
  x = std::max(x, 0), y = std::max(y, 0);
  if (right <= x || bottom <= y) return;
  w = right - x, h = bottom - y;

  const int n = scale;
  const int rowPixels = w * n;
  // At scale 1 the picture's own rows are the source; only larger scales need rows of blocks first.
  const uint32_t* source = pixels + ptrdiff_t(y) * stride + x;
  int sourcePitch = stride * int(sizeof(uint32_t));
  if (n > 1) {
    scaled.resize(size_t(rowPixels) * size_t(h) * size_t(n));
    for (int row = 0; row < h; ++row) {
      const uint32_t* src = pixels + ptrdiff_t(y + row) * stride + x;
      uint32_t* dst = &scaled[size_t(row) * size_t(n) * size_t(rowPixels)];
      for (int col = 0; col < w; ++col) std::fill_n(dst + col * n, n, src[col]);
      for (int copy = 1; copy < n; ++copy)
        std::memcpy(dst + size_t(copy) * size_t(rowPixels), dst, size_t(rowPixels) * sizeof(uint32_t));
    }
    source = scaled.data();
    sourcePitch = rowPixels * int(sizeof(uint32_t));
  }

  if (window.xlib) {
    window.xlib->write(source, sourcePitch / int(sizeof(uint32_t)), x * n, y * n, rowPixels, h * n);
    if (window.shown) window.xlib->show(x * n, y * n, rowPixels, h * n);
    return;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* target = static_cast<uint8_t*>(surface->pixels) + size_t(y * n) * size_t(surface->pitch) +
                 size_t(x * n) * surface->format->BytesPerPixel;
  SDL_ConvertPixels(rowPixels, h * n, SDL_PIXELFORMAT_RGB888, source, sourcePitch, surface->format->format,
                    target, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (!window.shown) return;
  SDL_Rect rect{x * n, y * n, w * n, h * n};
  SDL_UpdateWindowSurfaceRects(window.sdl, &rect, 1);
}

void SdlBackend::State::showAll(NativeWindow& window) {
  if (!window.shown || window.gone) return;
  if (window.direct && window.presented == nullptr)
    window.direct->fill(0xFFFFFF, 0, 0, window.width, window.height);   // as an empty picture is
  else if (window.direct)
    window.direct->show(window.presented, window.presentedStride, window.height, 0, 0, window.width, window.height);
  else if (window.xlib)
    window.xlib->show(0, 0, window.xlib->width(), window.xlib->height());
  else
    SDL_UpdateWindowSurface(window.sdl);
}

namespace sdl_backend {

namespace {

// The first main window decides the scale for good: the largest, up to the one asked for, at which the
// window fits the screen's usable area (what panels leave free).
void FitScaleToScreen(SdlBackend::State& s, const BackendWindowDesc& desc) {
  s.scaleFitted = true;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  int fitted = FitSdlScale(s.scale, desc.width, desc.height, usable.w, usable.h);
  const bool fits = desc.width * fitted <= usable.w && desc.height * fitted <= usable.h;
  if (fitted == s.scale && fits) return;
  // Not even scale 1 fits a screen that small: the window keeps its top-left corner, with the caption
  // and the menu bar, on the screen (CreateWindowImpl), and the rest is cut off.
  std::string what = fitted == s.scale ? std::string() : "using scale " + std::to_string(fitted);
  if (!fits) what += what.empty() ? "its top-left corner kept on the screen" : ", its top-left corner on the screen";
  std::fprintf(stderr, "%s does not fit the screen's usable area of %d x %d pixels: %s\n", s.scaleOrigin.c_str(),
               usable.w, usable.h, what.c_str());
  s.scale = fitted;
  // Cursors are made at the scale; none should exist yet, but none may outlive it.
  for (auto& [hash, cursor] : s.cursors) SDL_FreeCursor(cursor);
  s.cursors.clear();
}

}  // namespace

BackendWindow CreateWindowImpl(void* self, const BackendWindowDesc* desc) {
  auto& s = Self(self);
  if (desc->width <= 0 || desc->height <= 0) return 0;
  if (desc->owner == 0 && !s.scaleFitted) FitScaleToScreen(s, *desc);
  const int w = desc->width * s.scale, h = desc->height * s.scale;
  NativeWindow* owner = s.find(desc->owner);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect usable;
  if (owner == nullptr && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Centred where it fits; where it does not, at the left or top edge, so that the caption and the
    // menu bar stay on the screen.
    if (w > usable.w) x = usable.x;
    if (h > usable.h) y = usable.y;
  }
  if (owner != nullptr) {
    // A request to the window manager, which places the frame's corner there as it would for any
    // program (or moves the dialog where its own rules say).
    int ox = 0, oy = 0;
    SDL_GetWindowPosition(owner->sdl, &ox, &oy);
    x = ox + desc->x * s.scale;
    y = oy + desc->y * s.scale;
    // Kept on the screen, as far as it fits, where no window manager does it for us (a large scale
    // puts the About box below the bottom edge otherwise).
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(owner->sdl), 0), &usable) == 0) {
      x = std::max(std::min(x, usable.x + usable.w - w), usable.x);
      y = std::max(std::min(y, usable.y + usable.h - h), usable.y);
    }
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (desc->resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (owner != nullptr) flags |= SDL_WINDOW_SKIP_TASKBAR;
  SDL_Window* sdl = SDL_CreateWindow(desc->title, x, y, w, h, flags);
  if (sdl == nullptr) return 0;
  // A dialog stays above its owner and moves with it; SDL2 says so only on X11 (on Wayland see
  // ShowWindowImpl).
  if (owner != nullptr) {
    SDL_SetWindowModalFor(sdl, owner->sdl);
    MarkAsModalDialog(sdl);
  }
  // A fixed-size window has nothing to maximise, and a dialog nothing to minimise.
  OfferWindowFunctions(sdl, desc->resizable, desc->minimisable && owner == nullptr);
  // At scale 1 the platform's picture can often be shown as it is, which spares the window a framebuffer
  // of the same size (showAll shows it white until the first present). Otherwise the framebuffer is white
  // until the platform first presents, as an empty picture is.
  std::unique_ptr<X11DirectPicture> direct = s.scale == 1 ? X11DirectPicture::open(sdl) : nullptr;
  std::unique_ptr<X11Framebuffer> xlib;
  if (!direct) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(sdl)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF));
    } else if ((xlib = X11Framebuffer::open(sdl))) {
      xlib->fill(0xFFFFFF);
    } else {
      // Nothing to draw with: start-up has made sure of one for the first window (OpenDrawableVideo).
      SDL_DestroyWindow(sdl);
      return 0;
    }
  }

  BackendWindow id = s.nextWindow++;
  NativeWindow& window = s.windows[id];
  window.sdl = sdl;
  window.xlib = std::move(xlib);
  window.direct = std::move(direct);
  window.x11 = X11WindowOf(sdl);
  window.width = desc->width;
  window.height = desc->height;
  window.owner = owner != nullptr ? desc->owner : 0;
  return id;
}

void DestroyWindowImpl(void* self, BackendWindow id) {
  auto& s = Self(self);
  NativeWindow* window = s.find(id);
  if (window == nullptr) return;
  BackendWindow ownerId = window->owner;
  bool hadFocus = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
  if (window->gone) PrepareToHideDestroyedWindow(window->sdl);
  SDL_DestroyWindow(window->sdl);
  s.windows.erase(id);
  // Without a window manager nobody else hands the keyboard back to the owner of a closed dialog.
  if (NativeWindow* owner = s.find(ownerId); owner != nullptr && owner->shown && hadFocus) {
    SDL_RaiseWindow(owner->sdl);
    SDL_SetWindowInputFocus(owner->sdl);
  }
}

void ShowWindowImpl(void* self, BackendWindow id, bool shown) {
  auto& s = Self(self);
  NativeWindow* window = s.find(id);
  if (window == nullptr || window->shown == shown) return;
  window->shown = shown;
  if (!shown) {
    if (window->gone) PrepareToHideDestroyedWindow(window->sdl);
    SDL_HideWindow(window->sdl);
    return;
  }
  SDL_ShowWindow(window->sdl);
  if (NativeWindow* owner = s.find(window->owner)) KeepWithOwner(window->sdl, owner->sdl);
  if (!s.anyShown) {
    s.anyShown = true;
    WindowIsUp();
    s.waylandClipboard = WaylandClipboard::open(window->sdl);   // null off Wayland
  }
  // A window the user just opened takes the keyboard, as a newly started program or a dialog does.
  SDL_RaiseWindow(window->sdl);
  SDL_SetWindowInputFocus(window->sdl);
  s.showAll(*window);
}

void PresentImpl(void* self, BackendWindow id, const uint32_t* pixels, int stride, int x, int y, int w,
                 int h) {
  auto& s = Self(self);
  NativeWindow* window = s.find(id);
  if (window == nullptr) return;
  if (pixels == nullptr) return;
  s.show(*window, pixels, stride, x, y, w, h);
}

void WindowPositionImpl(void* self, BackendWindow id, int* x, int* y) {
  auto& s = Self(self);
  *x = *y = 0;
  NativeWindow* window = s.find(id);
  if (window == nullptr) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->sdl, &wx, &wy);
  *x = ToProgramPixels(wx, s.scale);
  *y = ToProgramPixels(wy, s.scale);
}

}  // namespace sdl_backend
