// X11 specifics of the SDL backend. Kept apart from the rest because Xlib's headers define macros
// (Expose, None, ...) that collide with ordinary names.
#include "sdl_x11.h"

#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "process_guard.h"
#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif

namespace {

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

#ifdef TALLIX_SDL_WITH_XLIB
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int ConnectionLost(Display* x) {
  // Xlib ends the process when this returns; nothing here may call Xlib again. Two threads (SDL's wait
  // is woken from another) can lose the connection at once: one says so and ends the process.
  static std::atomic<bool> told{false};
  if (told.exchange(true))
    for (;;) pause();
  const char* program = GuardedProgram() != nullptr ? GuardedProgram() : program_invocation_short_name;
  char line[384];
  int n = std::snprintf(line, sizeof line, "%s: lost the connection to the display \"%.256s\"\n", program,
                        DisplayString(x));
  if (n > 0) (void)!write(STDERR_FILENO, line, std::min(size_t(n), sizeof line - 1));
  _exit(1);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return OnX11() && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

void SurviveXErrors() {
#ifdef TALLIX_SDL_WITH_XLIB
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(ConnectionLost);
#endif
}

unsigned long X11WindowOf(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if (X11Info(window, &info)) return info.info.x11.window;
#else
  (void)window;
#endif
  return 0;
}

void ReportX11Events() {
#ifdef TALLIX_SDL_WITH_XLIB
  if (!OnX11()) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // Only the destructions are wanted; every other X event would come twice, and SDL keeps each queue
  // entry it ever made (of a few hundred bytes, the X event's copy included) for as long as it runs.
  SDL_SetEventFilter(
      [](void*, SDL_Event* event) {
        return event->type != SDL_SYSWMEVENT || DestroyedX11Window(event->syswm.msg) != 0 ? 1 : 0;
      },
      nullptr);
#endif
}

unsigned long DestroyedX11Window(const SDL_SysWMmsg* message) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify)
    return message->msg.x11.event.xdestroywindow.window;
#else
  (void)message;
#endif
  return 0;
}

float DesktopDpi(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  // SDL's own connection, which SDL hands out only through a window.
  SDL_SysWMinfo info;
  if (X11Info(window, &info))
    if (float dpi = XftDpi(XResourceManagerString(info.info.x11.display)); dpi > 0) return dpi;
#else
  (void)window;
#endif
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0) return 0;
  return dpi;
}

void OfferWindowFunctions(SDL_Window* window, bool resizable, bool minimisable) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return;
  // The Motif hints: flags, functions, decorations, input mode, status (32-bit items each).
  enum : long {
    HintFunctions = 1, HintDecorations = 2,
    FunctionResize = 2, FunctionMove = 4, FunctionMinimise = 8, FunctionMaximise = 16, FunctionClose = 32,
    DecorBorder = 2, DecorResizeHandles = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimise = 32,
    DecorMaximise = 64,
  };
  long functions = FunctionMove | FunctionClose;
  long decorations = DecorBorder | DecorTitle | DecorMenu;
  if (minimisable) functions |= FunctionMinimise, decorations |= DecorMinimise;
  if (resizable) {
    functions |= FunctionResize | FunctionMaximise;
    decorations |= DecorResizeHandles | DecorMaximise;
  }
  long hints[5] = {HintFunctions | HintDecorations, functions, decorations, 0, 0};
  Display* x = info.info.x11.display;
  Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x, info.info.x11.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(x);
#else
  (void)window, (void)resizable, (void)minimisable;
#endif
}

void PrepareToHideDestroyedWindow(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0 || !X11Info(window, &info)) return;
  XEvent unmap{};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.display = info.info.x11.display;
  unmap.xunmap.event = info.info.x11.window;
  unmap.xunmap.window = info.info.x11.window;
  XPutBackEvent(info.info.x11.display, &unmap);
#else
  (void)window;
#endif
}

void MarkAsModalDialog(SDL_Window* window) {
#ifdef TALLIX_SDL_WITH_XLIB
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return;
  Display* x = info.info.x11.display;
  Window w = info.info.x11.window;
  Atom dialog = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(x, w, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dialog), 1);
  // Before the window is mapped its state is ours to write; afterwards it belongs to the window manager.
  Atom modal = XInternAtom(x, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(x, w, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&modal), 1);
  XFlush(x);
#else
  (void)window;
#endif
}

#ifdef TALLIX_SDL_WITH_XLIB
struct X11Framebuffer::State {
  Display* x = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  XImage* image = nullptr;
  bool byMasks = false;   // TrueColor or DirectColor: pixels by the visual's masks
  unsigned long masks[3] = {0, 0, 0};
  std::unordered_map<uint32_t, unsigned long> colours;   // by the colormap, as the server allocated them
  uint32_t lastRgb = 0xFFFFFFFFu;
  unsigned long lastPixel = 0;

  ~State() {
    if (image != nullptr) XDestroyImage(image);   // frees the pixels too
  }

  static unsigned long Channel(unsigned value, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
  }

  unsigned long pixelFor(uint32_t rgb) {
    if (rgb == lastRgb) return lastPixel;
    unsigned long pixel = 0;
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (byMasks) {
      pixel = Channel(r, masks[0]) | Channel(g, masks[1]) | Channel(b, masks[2]);
    } else if (auto it = colours.find(rgb); it != colours.end()) {
      pixel = it->second;
    } else {
      // The server gives the nearest colour it can (read-only visuals) or a new cell; when the cells
      // have run out, the nearest of those we hold stands in.
      XColor colour{};
      colour.red = uint16_t(r * 257), colour.green = uint16_t(g * 257), colour.blue = uint16_t(b * 257);
      colour.flags = DoRed | DoGreen | DoBlue;
      if (XAllocColor(x, colormap, &colour)) {
        pixel = colour.pixel;
      } else {
        long best = -1;
        for (const auto& [held, heldPixel] : colours) {
          const long dr = long((held >> 16) & 0xFF) - long(r), dg = long((held >> 8) & 0xFF) - long(g),
                     db = long(held & 0xFF) - long(b);
          const long distance = dr * dr + dg * dg + db * db;
          if (best < 0 || distance < best) best = distance, pixel = heldPixel;
        }
        if (best < 0) pixel = r + g + b >= 384 ? WhitePixel(x, DefaultScreen(x)) : BlackPixel(x, DefaultScreen(x));
      }
      colours.emplace(rgb, pixel);
    }
    lastRgb = rgb;
    lastPixel = pixel;
    return pixel;
  }
};

namespace {

// The X display and window behind an SDL window, and the window's attributes (its visual among them);
// false when it is no X11 window.
bool X11WindowAttributes(SDL_Window* window, Display** x, Window* xWindow, XWindowAttributes* attributes) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  *x = info.info.x11.display;
  *xWindow = info.info.x11.window;
  return XGetWindowAttributes(*x, *xWindow, attributes) && attributes->visual != nullptr;
}

}  // namespace

std::unique_ptr<X11Framebuffer> X11Framebuffer::open(SDL_Window* window) {
  auto state = std::make_unique<State>();
  XWindowAttributes attributes;
  if (!X11WindowAttributes(window, &state->x, &state->window, &attributes)) return nullptr;
  state->colormap = attributes.colormap;
  Visual* visual = attributes.visual;
  state->byMasks = visual->c_class == TrueColor || visual->c_class == DirectColor;
  state->masks[0] = visual->red_mask, state->masks[1] = visual->green_mask, state->masks[2] = visual->blue_mask;
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  if (w <= 0 || h <= 0) return nullptr;
  state->image = XCreateImage(state->x, visual, unsigned(attributes.depth), ZPixmap, 0, nullptr, unsigned(w),
                              unsigned(h), 32, 0);
  if (state->image == nullptr) return nullptr;
  state->image->data = static_cast<char*>(std::calloc(size_t(state->image->bytes_per_line), size_t(h)));
  if (state->image->data == nullptr) return nullptr;
  return std::unique_ptr<X11Framebuffer>(new X11Framebuffer(std::move(state)));
}

int X11Framebuffer::width() const { return state_->image->width; }
int X11Framebuffer::height() const { return state_->image->height; }

void X11Framebuffer::write(const uint32_t* pixels, int pitch, int x, int y, int w, int h) {
  XImage* image = state_->image;
  const int right = std::min(x + w, image->width), bottom = std::min(y + h, image->height);
  for (int row = std::max(y, 0); row < bottom; ++row)
    for (int col = std::max(x, 0); col < right; ++col)
      XPutPixel(image, col, row, state_->pixelFor(pixels[ptrdiff_t(row - y) * pitch + (col - x)]));
}

void X11Framebuffer::fill(uint32_t rgb) {
  XImage* image = state_->image;
  const unsigned long pixel = state_->pixelFor(rgb);
  for (int row = 0; row < image->height; ++row)
    for (int col = 0; col < image->width; ++col) XPutPixel(image, col, row, pixel);
}

void X11Framebuffer::show(int x, int y, int w, int h) {
  XImage* image = state_->image;
  x = std::max(x, 0), y = std::max(y, 0);
  w = std::min(w, image->width - x), h = std::min(h, image->height - y);
  if (w <= 0 || h <= 0) return;
  Display* display = state_->x;
  XPutImage(display, state_->window, DefaultGC(display, DefaultScreen(display)), image, x, y, x, y, unsigned(w),
            unsigned(h));
  XFlush(display);
}

struct X11DirectPicture::State {
  Display* x = nullptr;
  Window window = 0;
  XImage* image = nullptr;   // the format only: its pixels are the caller's, for one XPutImage at a time

  ~State() {
    if (image != nullptr) XDestroyImage(image);
  }
};

std::unique_ptr<X11DirectPicture> X11DirectPicture::open(SDL_Window* window) {
  auto state = std::make_unique<State>();
  XWindowAttributes attributes;
  if (!X11WindowAttributes(window, &state->x, &state->window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  // DirectColor too, whose pixels SDL's own framebuffer also writes by the masks.
  if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  state->image = XCreateImage(state->x, attributes.visual, unsigned(attributes.depth), ZPixmap, 0, nullptr, 1, 1,
                              32, 0);
  if (state->image == nullptr || state->image->bits_per_pixel != 32) return nullptr;
  // The pixels are 32-bit numbers in this machine's order; Xlib reorders them where the server's differs.
  state->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return std::unique_ptr<X11DirectPicture>(new X11DirectPicture(std::move(state)));
}

void X11DirectPicture::show(const uint32_t* pixels, int stride, int rows, int x, int y, int w, int h) {
  XImage* image = state_->image;
  image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
  image->width = stride;
  image->height = rows;
  image->bytes_per_line = stride * 4;
  Display* display = state_->x;
  XPutImage(display, state_->window, DefaultGC(display, DefaultScreen(display)), image, x, y, x, y, unsigned(w),
            unsigned(h));
  image->data = nullptr;   // XPutImage has sent the pixels; the image must not free them
  XFlush(display);
}

void X11DirectPicture::fill(uint32_t rgb, int x, int y, int w, int h) {
  Display* display = state_->x;
  GC gc = DefaultGC(display, DefaultScreen(display));
  XGCValues kept;
  XGetGCValues(display, gc, GCForeground, &kept);
  XSetForeground(display, gc, rgb);
  XFillRectangle(display, state_->window, gc, x, y, unsigned(w), unsigned(h));
  XSetForeground(display, gc, kept.foreground);
  XFlush(display);
}
#else
struct X11DirectPicture::State {};
std::unique_ptr<X11DirectPicture> X11DirectPicture::open(SDL_Window*) { return nullptr; }
void X11DirectPicture::show(const uint32_t*, int, int, int, int, int, int) {}
void X11DirectPicture::fill(uint32_t, int, int, int, int) {}
struct X11Framebuffer::State {};
std::unique_ptr<X11Framebuffer> X11Framebuffer::open(SDL_Window*) { return nullptr; }
int X11Framebuffer::width() const { return 0; }
int X11Framebuffer::height() const { return 0; }
void X11Framebuffer::write(const uint32_t*, int, int, int, int, int) {}
void X11Framebuffer::fill(uint32_t) {}
void X11Framebuffer::show(int, int, int, int) {}
#endif

X11Framebuffer::X11Framebuffer(std::unique_ptr<State> state) : state_(std::move(state)) {}
X11Framebuffer::~X11Framebuffer() = default;

X11DirectPicture::X11DirectPicture(std::unique_ptr<State> state) : state_(std::move(state)) {}
X11DirectPicture::~X11DirectPicture() = default;
