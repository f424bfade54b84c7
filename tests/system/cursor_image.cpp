// Reading the shown cursor with XFIXES, and the cursor font's cursors for comparison.
#include "cursor_image.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

// Takes the cursor image the server reports through XFIXES and copies it into a Picture, alpha
// byte included. Each public function opens its own short-lived connection and closes it after the
// reading. The font variant first maps a window that carries the wanted cursor and moves the
// pointer into it, then reads in the same way, so the two results can be compared directly. A
// failed connection or a server without XFIXES gives nullopt.
std::optional<Picture> Read(Display* x) {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(x, &event, &error)) return std::nullopt;
  XFixesCursorImage* image = XFixesGetCursorImage(x);
  if (image == nullptr) return std::nullopt;
  Picture picture;
  picture.width = image->width;
  picture.height = image->height;
  // 32-bit ARGB items, handed over as longs.
  for (int i = 0; i < int(image->width) * int(image->height); ++i)
    picture.pixels.push_back(uint32_t(image->pixels[i] & 0xFFFFFFFFul));
  XFree(image);
  return picture;
}

}  // namespace

std::optional<Picture> ShownCursor(const VirtualDisplay& display) {
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return std::nullopt;
  std::optional<Picture> picture = Read(x);
  XCloseDisplay(x);
  return picture;
}

std::optional<Picture> FontCursor(const VirtualDisplay& display, unsigned shape) {
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return std::nullopt;
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.cursor = XCreateFontCursor(x, shape);
  Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 32, 32, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
  XMapRaised(x, window);
  XSync(x, False);
  // Offset 16, 16 is the middle of the 32 × 32 window, so its cursor is the one shown.
  XWarpPointer(x, None, window, 0, 0, 0, 0, 16, 16);
  XSync(x, False);
  std::optional<Picture> picture = Read(x);
  XDestroyWindow(x, window);
  XFreeCursor(x, attributes.cursor);
  XCloseDisplay(x);
  return picture;
}
