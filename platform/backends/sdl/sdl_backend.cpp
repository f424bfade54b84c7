// The SDL2 backend: native windows, presentation through the window framebuffer, input translation,
// cursors, icons and the desktop clipboard.
#include "sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "sdl_desktop.h"
#include "process_guard.h"
#include "sdl_input.h"
#include "sdl_wait.h"
#include "sdl_x11.h"
#ifdef TALLIX_SDL_WITH_XLIB
#include "x11_clipboard.h"
#endif

namespace {

struct NativeWindow {
  SDL_Window* sdl = nullptr;
  int width = 0, height = 0;   // program pixels
  BackendWindow owner = 0;
  bool shown = false;
  unsigned long x11 = 0;   // the X window behind it (0 when not on X11)
  bool gone = false;       // destroyed by another program: nothing to draw on any more
};

}  // namespace

struct SdlBackend::State {
  Backend table{};
  int scale = 1;
  // Set once the first main window has fixed the scale to what fits the screen; `scaleOrigin` says where
  // the scale came from, for the message when it does not fit.
  bool scaleFitted = false;
  std::string scaleOrigin;
  std::map<BackendWindow, NativeWindow> windows;
  BackendWindow nextWindow = 1;
  // Cursors by the hash of their image: the program sets its cursor on every mouse move, and building an
  // SDL cursor each time would be wasteful.
  std::unordered_map<uint64_t, SDL_Cursor*> cursors;
  // The desktop's own arrow, made when first needed. SDL's default cursor on X11 is no cursor of the
  // window's own, which shows whatever the root window has: on a bare X server, its X-shaped cursor.
  SDL_Cursor* arrow = nullptr;
  std::vector<uint32_t> scaled;   // scratch rows for present at scales above 1
  bool quitSeen = false;
  bool anyShown = false;
  // Waits for SDL's events and the watched descriptors together; null before SDL's video is up.
  std::unique_ptr<SdlWaiter> waiter;
#ifdef TALLIX_SDL_WITH_XLIB
  std::unique_ptr<X11Clipboard> clipboard;   // on X11; elsewhere SDL's clipboard serves
#endif

  ~State() {
    waiter.reset();   // its thread may push events: it goes before SDL does
#ifdef TALLIX_SDL_WITH_XLIB
    clipboard.reset();
#endif
    for (auto& [id, window] : windows) SDL_DestroyWindow(window.sdl);
    for (auto& [hash, cursor] : cursors) SDL_FreeCursor(cursor);
    if (arrow != nullptr) SDL_FreeCursor(arrow);
    SDL_Quit();
  }

  NativeWindow* find(BackendWindow id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
  }

  BackendWindow fromSdl(Uint32 sdlId) const {
    for (const auto& [id, window] : windows)
      if (SDL_GetWindowID(window.sdl) == sdlId) return id;
    return 0;
  }

  // Copies the area (x, y, w, h) of a picture, in program pixels (`pixels` at its (0, 0), `stride` pixels
  // a row), to the window's framebuffer as scale × scale blocks and shows it. The framebuffer is all the
  // backend keeps of a window: an exposed window is shown again from it, and drawn again by the program.
  void show(NativeWindow& window, const uint32_t* pixels, int stride, int x, int y, int w, int h) {
    if (window.gone) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window.sdl);
    if (surface == nullptr) return;
    // The window manager may have forced another size on us; we show what fits.
    int limitW = std::min(window.width, surface->w / scale);
    int limitH = std::min(window.height, surface->h / scale);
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

  // Shows the whole framebuffer again, as it was last drawn.
  void showAll(NativeWindow& window) {
    if (window.shown && !window.gone) SDL_UpdateWindowSurface(window.sdl);
  }

  SDL_Cursor* cursorFor(const BackendImage& image) {
    // FNV-1a over everything that makes the cursor look different.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
      for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    const size_t count = size_t(image.width) * size_t(image.height);
    int header[4] = {image.width, image.height, image.hotX, image.hotY};
    mix(header, sizeof header);
    mix(image.argb, count * sizeof(uint32_t));
    if (image.invert != nullptr) mix(image.invert, count);
    if (auto it = cursors.find(hash); it != cursors.end()) return it->second;

    // SDL2 cannot invert the screen under a cursor on any desktop (its own two-colour cursors turn
    // inverting pixels black), so we draw those pixels black and give them a white rim where they border
    // transparent ones, which keeps the shape visible on dark and light backgrounds alike.
    const int n = scale;
    const int w = image.width * n, h = image.height * n;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    auto source = [&image](int sx, int sy) -> uint32_t {
      if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) return 0;
      size_t i = size_t(sy) * size_t(image.width) + size_t(sx);
      if (image.invert != nullptr && image.invert[i]) return 0xFF000000u;
      return image.argb[i];
    };
    auto inverts = [&image](int sx, int sy) {
      if (image.invert == nullptr || sx < 0 || sy < 0 || sx >= image.width || sy >= image.height)
        return false;
      return image.invert[size_t(sy) * size_t(image.width) + size_t(sx)] != 0;
    };
    for (int sy = 0; sy < image.height; ++sy) {
      for (int sx = 0; sx < image.width; ++sx) {
        uint32_t colour = source(sx, sy);
        if ((colour >> 24) == 0 && (inverts(sx - 1, sy) || inverts(sx + 1, sy) || inverts(sx, sy - 1) ||
                                    inverts(sx, sy + 1)))
          colour = 0xFFFFFFFFu;
        for (int dy = 0; dy < n; ++dy)
          std::fill_n(&pixels[size_t(sy * n + dy) * size_t(w) + size_t(sx * n)], n, colour);
      }
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX * n + n / 2, image.hotY * n + n / 2);
    SDL_FreeSurface(surface);
    if (cursor != nullptr) cursors.emplace(hash, cursor);
    return cursor;
  }

  // SDL reports what a key types as a text event right behind the key's own (while text input is on):
  // the character of the key press just taken, or 0.
  char32_t typedCharacter() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
      return 0;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return FirstUtf8Character(next.text.text);
  }

  // Fills *event from an SDL event; false for events the platform has no use for.
  bool translate(const SDL_Event& e, BackendEvent* event) {
    *event = BackendEvent{};
    switch (e.type) {
      case SDL_QUIT:
        quitSeen = true;
        event->type = BackendEvent::Quit;
        return true;
      case SDL_WINDOWEVENT: {
        BackendWindow id = fromSdl(e.window.windowID);
        NativeWindow* window = find(id);
        if (window == nullptr) return false;
        event->window = id;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            event->type = BackendEvent::Close;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            event->type = BackendEvent::FocusIn;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            event->type = BackendEvent::FocusOut;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Show again at once what the framebuffer holds; the platform then draws the window anew.
            showAll(*window);
            event->type = BackendEvent::Expose;
            return true;
          default:
            return false;
        }
      }
      case SDL_MOUSEMOTION:
        event->type = BackendEvent::MouseMove;
        event->window = fromSdl(e.motion.windowID);
        event->x = ToProgramPixels(e.motion.x, scale);
        event->y = ToProgramPixels(e.motion.y, scale);
        event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
        return event->window != 0;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button > SDL_BUTTON_RIGHT) return false;
        event->type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::MouseDown : BackendEvent::MouseUp;
        event->window = fromSdl(e.button.windowID);
        event->x = ToProgramPixels(e.button.x, scale);
        event->y = ToProgramPixels(e.button.y, scale);
        event->button = e.button.button;   // SDL numbers left, middle, right 1, 2, 3 as we do
        event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
        return event->window != 0;
      case SDL_SYSWMEVENT:
        return destroyedFromOutside(DestroyedX11Window(e.syswm.msg), event);
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        event->type = e.type == SDL_KEYDOWN ? BackendEvent::KeyDown : BackendEvent::KeyUp;
        event->window = fromSdl(e.key.windowID);
        event->key = SdlVirtualKey(e.key.keysym.sym, e.key.keysym.mod);
        event->modifiers = SdlModifiers(e.key.keysym.mod);
        if (e.type == SDL_KEYDOWN) event->character = typedCharacter();
        return event->window != 0 && event->key != 0;
      }
      case SDL_TEXTINPUT:
        // Text that did not follow its key press (an input method's).
        event->type = BackendEvent::KeyDown;
        event->window = fromSdl(e.text.windowID);
        event->character = FirstUtf8Character(e.text.text);
        event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
        return event->window != 0 && event->character != 0;
      default:
        return false;
    }
  }

  // Another program destroyed the X window `x11` (0: none). A dialog so destroyed is closed as its
  // close button would; a main window so destroyed leaves the program nothing to show, so it ends the
  // input, and the platform closes what is left, topmost first, and the program ends as a close does.
  bool destroyedFromOutside(unsigned long x11, BackendEvent* event) {
    if (x11 == 0) return false;
    for (auto& [id, window] : windows) {
      if (window.x11 != x11 || window.gone) continue;
      window.gone = true;
      if (window.owner == 0) {
        quitSeen = true;
        event->type = BackendEvent::Quit;
      } else {
        event->type = BackendEvent::Close;
        event->window = id;
      }
      return true;
    }
    return false;
  }
};

namespace {

SdlBackend::State& Self(void* self) { return *static_cast<SdlBackend::State*>(self); }

// The first main window decides the scale for good: the largest, up to the one asked for, at which the
// window fits the screen's usable area (what panels leave free).
void FitScaleToScreen(SdlBackend::State& s, const BackendWindowDesc& desc) {
  s.scaleFitted = true;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  int fitted = FitSdlScale(s.scale, desc.width, desc.height, usable.w, usable.h);
  if (fitted == s.scale) return;
  std::fprintf(stderr, "%s does not fit the screen's usable area of %d x %d pixels: using scale %d\n",
               s.scaleOrigin.c_str(), usable.w, usable.h, fitted);
  s.scale = fitted;
  // Cursors are made at the scale; none should exist yet, but none may outlive it.
  for (auto& [hash, cursor] : s.cursors) SDL_FreeCursor(cursor);
  s.cursors.clear();
}

BackendWindow CreateWindowImpl(void* self, const BackendWindowDesc* desc) {
  auto& s = Self(self);
  if (desc->width <= 0 || desc->height <= 0) return 0;
  if (desc->owner == 0 && !s.scaleFitted) FitScaleToScreen(s, *desc);
  const int w = desc->width * s.scale, h = desc->height * s.scale;
  NativeWindow* owner = s.find(desc->owner);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner != nullptr) {
    // A request to the window manager, which places the frame's corner there as it would for any
    // program (or moves the dialog where its own rules say).
    int ox = 0, oy = 0;
    SDL_GetWindowPosition(owner->sdl, &ox, &oy);
    x = ox + desc->x * s.scale;
    y = oy + desc->y * s.scale;
    // Kept on the screen, as far as it fits, where no window manager does it for us (a large scale
    // puts the About box below the bottom edge otherwise).
    SDL_Rect usable;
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
  // A dialog stays above its owner and moves with it; SDL can say so only on X11 and ignores it elsewhere.
  if (owner != nullptr) {
    SDL_SetWindowModalFor(sdl, owner->sdl);
    MarkAsModalDialog(sdl);
  }
  // A fixed-size window has nothing to maximise, and a dialog nothing to minimise.
  OfferWindowFunctions(sdl, desc->resizable, desc->minimisable && owner == nullptr);

  BackendWindow id = s.nextWindow++;
  NativeWindow& window = s.windows[id];
  window.sdl = sdl;
  window.x11 = X11WindowOf(sdl);
  window.width = desc->width;
  window.height = desc->height;
  window.owner = owner != nullptr ? desc->owner : 0;
  // White until the platform first presents, as an empty picture is.
  if (SDL_Surface* surface = SDL_GetWindowSurface(sdl)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF));
  }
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
  if (!s.anyShown) {
    s.anyShown = true;
    WindowIsUp();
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

void SetCursorImpl(void* self, const BackendImage* image) {
  auto& s = Self(self);
  SDL_Cursor* cursor = nullptr;
  if (image != nullptr && image->argb != nullptr && image->width > 0 && image->height > 0)
    cursor = s.cursorFor(*image);
  if (cursor == nullptr) {
    if (s.arrow == nullptr) s.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursor = s.arrow != nullptr ? s.arrow : SDL_GetDefaultCursor();
  }
  if (cursor != SDL_GetCursor()) SDL_SetCursor(cursor);
}

void SetIconImpl(void* self, BackendWindow id, const BackendImage* icon) {
  auto& s = Self(self);
  NativeWindow* window = s.find(id);
  if (window == nullptr || icon == nullptr || icon->argb == nullptr) return;
  // At the window's scale, so that the window manager shows the icon as crisp as the window and need not
  // blur a small one up. An icon cannot invert the desktop under it; those pixels become see-through.
  const int n = s.scale, w = icon->width * n, h = icon->height * n;
  std::vector<uint32_t> argb(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t from = size_t(y / n) * size_t(icon->width) + size_t(x / n);
      argb[size_t(y) * size_t(w) + size_t(x)] = icon->invert != nullptr && icon->invert[from] ? 0 : icon->argb[from];
    }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window->sdl, surface);   // SDL copies the pixels
  SDL_FreeSurface(surface);
}

// Who watches a descriptor (SdlWaiter tags): the platform's are reported as Readable events; our
// clipboard connection is served and the signal pipe ends the input, both inside the wait.
constexpr int kPlatformFd = 0;
constexpr int kClipboardFd = 1;
constexpr int kQuitSignalFd = 2;

bool WaitEventImpl(void* self, BackendEvent* event) {
  auto& s = Self(self);
  if (s.quitSeen) return false;
  SDL_Event e;
  int fd = -1, tag = 0;
  for (;;) {
    switch (s.waiter->wait(&e, &fd, &tag)) {
      case SdlWaiter::Result::Readable:
        if (tag == kClipboardFd) {
#ifdef TALLIX_SDL_WITH_XLIB
          if (s.clipboard) s.clipboard->serve();
#endif
          continue;
        }
        if (tag == kQuitSignalFd) {
          if (!TakeQuitSignal()) continue;
          s.quitSeen = true;
          *event = BackendEvent{};
          event->type = BackendEvent::Quit;
          return true;
        }
        *event = BackendEvent{};
        event->type = BackendEvent::Readable;
        event->fd = fd;
        return true;
      case SdlWaiter::Result::Event:
        if (s.translate(e, event)) return true;
        continue;
      case SdlWaiter::Result::Gone:
        // SDL's wait fails only when the event system is gone: nothing more will come.
        return false;
    }
  }
}

void WatchFdImpl(void* self, int fd, bool watch) { Self(self).waiter->watch(fd, kPlatformFd, watch); }

bool GetClipboardTextImpl(void* self, std::string* utf8) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) return clipboard->read(utf8, BackendClipboardLimit);
#else
  (void)self;
#endif
  // Other desktops: SDL's clipboard, asked once (an empty text is no text).
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  std::string all(text);
  SDL_free(text);
  utf8->assign(all, 0, Utf8Prefix(all, BackendClipboardLimit));
  return !utf8->empty();
}

void SetClipboardTextImpl(void* self, const std::string& utf8) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) {
    clipboard->write(utf8);   // CLIPBOARD and PRIMARY
    return;
  }
#else
  (void)self;
#endif
  SDL_SetClipboardText(utf8.c_str());
  // X11 programs read the primary selection unless told otherwise (xclip -o, middle click): offer the
  // copied number there too.
  SDL_SetPrimarySelectionText(utf8.c_str());
}

void ClearClipboardImpl(void* self) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) {
    clipboard->write(std::string());   // held, with no text in any form
    return;
  }
#else
  (void)self;
#endif
  // SDL2 cannot give the selections up; an empty text is the nearest it offers, and our own Paste reads
  // it as no text at all (GetClipboardTextImpl).
  SDL_SetClipboardText("");
  SDL_SetPrimarySelectionText("");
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

bool OpenVideo(const char* driver) {
  if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string* reason) {
  // A calculator is no game: let the screen saver run, keep the compositor, and do not end the program
  // behind the platform's back when its last window closes (the platform decides that).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Tallix");
  // SDL would turn SIGTERM and SIGINT into a quit event that nobody reads while start-up waits for the
  // display; guardProcess handles them instead.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  SurviveXErrors();

  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  bool opened = false;
  if (chosen != nullptr && *chosen != '\0') {
    opened = OpenVideo(nullptr);
  } else {
    // X11 first: it is the driver with a true window framebuffer. SDL's own order would also try the
    // console (KMS), where a fixed-size desktop program has no business.
    opened = OpenVideo("x11");
    if (!opened && wayland != nullptr && *wayland != '\0') opened = OpenVideo("wayland");
  }
  if (!opened) {
    DisplayAnswered();
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
      *reason = "no display found (DISPLAY is not set)";
    else
      *reason = std::string("cannot open display \"") + (display ? display : wayland ? wayland : "") +
                "\" (" + SDL_GetError() + ")";
    SDL_Quit();
    return nullptr;
  }
  // The window framebuffer without a GPU texture behind it: a few MB instead of a GL context's hundred.
  // Only drivers with a framebuffer of their own (X11) can do without; the others need the texture.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Keys come as key events; no text input method stands between them and the program unless the
  // program asks for the characters keys type (enableTextInput).
  SDL_StopTextInput();

  auto state = std::make_unique<State>();
  state->waiter = std::make_unique<SdlWaiter>();
  const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
#ifdef TALLIX_SDL_WITH_XLIB
  if (x11) state->clipboard = X11Clipboard::open();
  if (state->clipboard) state->waiter->watch(state->clipboard->descriptor(), kClipboardFd, true);
#endif
  if (x11) ReportX11Events();
  state->waiter->watch(QuitSignalDescriptor(), kQuitSignalFd, true);
  float dpi = DesktopDpi();
  const char* setting = std::getenv("TALLIX_SCALE");
  bool ignored = false;
  state->scale = ChooseSdlScale(setting, dpi, &ignored);
  if (ignored)
    std::fprintf(stderr, "TALLIX_SCALE=%s ignored: not a whole number from 1 to %d\n", setting, MaxSdlScale);
  if (setting != nullptr && *setting != '\0' && !ignored) {
    state->scaleOrigin = std::string("TALLIX_SCALE=") + setting;
  } else {
    state->scaleOrigin = "scale " + std::to_string(state->scale) + " (for the screen's " +
                         std::to_string(int(dpi + 0.5f)) + " dots per inch)";
  }

  Backend& t = state->table;
  t.name = "sdl";
  t.self = state.get();
  t.createWindow = CreateWindowImpl;
  t.destroyWindow = DestroyWindowImpl;
  t.showWindow = ShowWindowImpl;
  t.present = PresentImpl;
  t.setCursor = SetCursorImpl;
  t.setIcon = SetIconImpl;
  t.waitEvent = WaitEventImpl;
  t.getClipboardText = GetClipboardTextImpl;
  t.setClipboardText = SetClipboardTextImpl;
  t.clearClipboard = ClearClipboardImpl;
  t.windowPosition = WindowPositionImpl;
  if (state->waiter->ok()) t.watchFd = WatchFdImpl;
  DisplayAnswered();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(state)));
}

void SdlBackend::guardProcess(const char* program) { GuardProcess(program); }

SdlBackend::SdlBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}
SdlBackend::~SdlBackend() = default;

Backend* SdlBackend::table() { return &state_->table; }

int SdlBackend::scale() const { return state_->scale; }

void SdlBackend::enableTextInput() { SDL_StartTextInput(); }

void SdlBackend::screenSize(int* width, int* height) const {
  SDL_Rect bounds{0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &bounds);
  *width = bounds.w / state_->scale;
  *height = bounds.h / state_->scale;
}

std::string SdlBackend::desktop() const {
  return DesktopName(SDL_GetCurrentVideoDriver(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}
