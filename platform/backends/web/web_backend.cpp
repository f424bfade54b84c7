// The web backend's side of the boundary with the page: the functions tallix.js provides (imported from
// the module "tallix") and the backend table built on them.
#include "web_backend.h"

#include <cstdint>
#include <string>
#include <vector>

#include "shown_image.h"

#define TALLIX_IMPORT(name) __attribute__((import_module("tallix"), import_name(#name)))

// What tallix.js provides. Pointers are offsets into this module's memory; text is UTF-8 with its length.
extern "C" {
// A hidden canvas for window `id` of width × height program pixels; `owner` is 0 for a main window, else
// the canvas goes over the owner's with its (0, 0) at the owner's picture point (x, y).
TALLIX_IMPORT(create_window) void WebCreateWindow(int id, int width, int height, const char* title,
                                                  int titleLength, int owner, int x, int y);
TALLIX_IMPORT(destroy_window) void WebDestroyWindow(int id);
TALLIX_IMPORT(show_window) void WebShowWindow(int id, int shown);
// Shows the area (x, y, w, h) of the window's picture: `rgba` holds its w × h pixels row after row, as a
// canvas's image data lays them out (bytes R, G, B, A; opaque).
TALLIX_IMPORT(present) void WebPresent(int id, const uint32_t* rgba, int x, int y, int w, int h);
// The cursor for every canvas, as ARGB pixels shown as they are (shown_image.h); argb nullptr: the
// browser's arrow.
TALLIX_IMPORT(set_cursor) void WebSetCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
// The page's icon, as ARGB pixels shown as they are.
TALLIX_IMPORT(set_icon) void WebSetIcon(int id, const uint32_t* argb, int width, int height);
// Fills *event with the next input event and returns 1, or returns 0 when no input will come again. With
// nothing queued the module suspends the program here until the page has an event for it.
TALLIX_IMPORT(wait_event) int WebWaitEvent(int32_t* event);
// Reads the browser's clipboard (the program is suspended meanwhile) and returns the text's length in
// bytes, at most `limit` (a longer text is cut at a character boundary), or -1 when there is no text or
// the browser refused; clipboard_take then copies the text out.
TALLIX_IMPORT(clipboard_read) int WebClipboardRead(int limit);
TALLIX_IMPORT(clipboard_take) void WebClipboardTake(char* buffer, int length);
TALLIX_IMPORT(clipboard_write) void WebClipboardWrite(const char* text, int length);
// Leaves the clipboard without text (a browser can only put an empty text there).
TALLIX_IMPORT(clipboard_clear) void WebClipboardClear();
// Where the canvas's pixel (0, 0) lies on the page, in program pixels.
TALLIX_IMPORT(window_position) void WebWindowPosition(int id, int32_t* x, int32_t* y);
TALLIX_IMPORT(screen_size) void WebScreenSize(int32_t* width, int32_t* height);
}

namespace {

// The event as wait_event writes it: ten 32-bit fields in this order.
enum WireField {
  WireType, WireWindow, WireX, WireY, WireW, WireH, WireButton, WireKey, WireModifiers, WireCharacter, WireFields
};

// The wire's type numbers, which tallix.js uses by name; they are BackendEvent::Type's own values.
static_assert(BackendEvent::MouseMove == 0 && BackendEvent::MouseDown == 1 && BackendEvent::MouseUp == 2 &&
              BackendEvent::KeyDown == 3 && BackendEvent::KeyUp == 4 && BackendEvent::Close == 5 &&
              BackendEvent::Expose == 6 && BackendEvent::Quit == 7 && BackendEvent::FocusIn == 8 &&
              BackendEvent::FocusOut == 9);
constexpr int LastWireType = BackendEvent::FocusOut;

}  // namespace

struct WebBackend::State {
  Backend table{};
  BackendWindow nextId = 1;
  std::function<void()> idle;
  // The presented area in the canvas's byte order: the module swaps the channels far faster than the
  // page's script could before it has been compiled, which is what the first picture would wait for.
  std::vector<uint32_t> rgba;
};

namespace {

WebBackend::State& Self(void* self) { return *static_cast<WebBackend::State*>(self); }

}  // namespace

WebBackend::WebBackend() : state_(std::make_unique<State>()) {
  Backend& t = state_->table;
  t.name = "web";
  t.self = state_.get();
  t.createWindow = [](void* self, const BackendWindowDesc* desc) -> BackendWindow {
    if (!desc || desc->width <= 0 || desc->height <= 0) return 0;
    BackendWindow id = Self(self).nextId++;
    std::string title = desc->title ? desc->title : "";
    WebCreateWindow(id, desc->width, desc->height, title.data(), int(title.size()), desc->owner, desc->x, desc->y);
    return id;
  };
  t.destroyWindow = [](void*, BackendWindow window) { WebDestroyWindow(window); };
  t.showWindow = [](void*, BackendWindow window, bool shown) { WebShowWindow(window, shown ? 1 : 0); };
  t.present = [](void* self, BackendWindow window, const uint32_t* pixels, int stride, int x, int y, int w, int h) {
    if (!pixels || w <= 0 || h <= 0) return;
    std::vector<uint32_t>& rgba = Self(self).rgba;
    rgba.resize(size_t(w) * size_t(h));
    uint32_t* to = rgba.data();
    for (int row = 0; row < h; ++row) {
      const uint32_t* from = pixels + size_t(y + row) * size_t(stride) + size_t(x);
      for (int col = 0; col < w; ++col) {
        uint32_t p = from[col];   // 0x00RRGGBB
        *to++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
      }
    }
    WebPresent(window, rgba.data(), x, y, w, h);
  };
  t.setCursor = [](void*, const BackendImage* cursor) {
    if (cursor && cursor->argb && cursor->width > 0 && cursor->height > 0)
      WebSetCursor(ShownCursorPixels(*cursor).data(), cursor->width, cursor->height, cursor->hotX, cursor->hotY);
    else
      WebSetCursor(nullptr, 0, 0, 0, 0);
  };
  t.setIcon = [](void*, BackendWindow window, const BackendImage* icon) {
    if (icon && icon->argb && icon->width > 0 && icon->height > 0)
      WebSetIcon(window, ShownIconPixels(*icon).data(), icon->width, icon->height);
  };
  t.waitEvent = [](void* self, BackendEvent* event) {
    if (!event) return false;
    if (Self(self).idle) Self(self).idle();
    int32_t wire[WireFields] = {};
    if (!WebWaitEvent(wire)) return false;
    *event = BackendEvent{};
    if (wire[WireType] < BackendEvent::MouseMove || wire[WireType] > LastWireType) return false;
    event->type = BackendEvent::Type(wire[WireType]);
    event->window = wire[WireWindow];
    event->x = wire[WireX], event->y = wire[WireY];
    event->w = wire[WireW], event->h = wire[WireH];
    event->button = wire[WireButton];
    event->key = uint16_t(wire[WireKey]);
    event->modifiers = uint16_t(wire[WireModifiers]);
    event->character = char32_t(wire[WireCharacter]);
    return true;
  };
  t.getClipboardText = [](void*, std::string* utf8) {
    int length = WebClipboardRead(int(BackendClipboardLimit));
    if (length <= 0 || !utf8) return false;
    utf8->resize(size_t(length));
    WebClipboardTake(utf8->data(), length);
    return true;
  };
  t.setClipboardText = [](void*, const std::string& utf8) { WebClipboardWrite(utf8.data(), int(utf8.size())); };
  t.clearClipboard = [](void*) { WebClipboardClear(); };
  t.windowPosition = [](void*, BackendWindow window, int* x, int* y) {
    int32_t px = 0, py = 0;
    WebWindowPosition(window, &px, &py);
    if (x) *x = px;
    if (y) *y = py;
  };
}

WebBackend::~WebBackend() = default;

Backend* WebBackend::table() { return &state_->table; }

void WebBackend::setIdle(std::function<void()> idle) { state_->idle = std::move(idle); }

void WebBackend::screenSize(int* width, int* height) {
  int32_t w = 0, h = 0;
  WebScreenSize(&w, &h);
  *width = w, *height = h;
}

// The space where the module keeps the program's call stack while it is suspended: a header of two
// pointers (where the stack may go, and its end) that the module fills, then the room itself. Calls at
// the deepest (a menu or dialog loop inside a window procedure) stay far below this.
namespace {
alignas(16) unsigned char g_suspendSpace[64 * 1024];
}

extern "C" __attribute__((export_name("tallix_suspend_space"))) void* TallixSuspendSpace() { return g_suspendSpace; }
extern "C" __attribute__((export_name("tallix_suspend_space_size"))) int TallixSuspendSpaceSize() {
  return int(sizeof g_suspendSpace);
}
