// The one interface between the platform and a backend: a table of functions that a backend fills.
// The platform draws every pixel itself into 32-bit pictures, one per top-level window (menu bar and
// client area; the window manager draws the caption); a backend shows those pictures, delivers input and
// carries the clipboard. The platform never includes a backend's own header, and a backend knows nothing
// of win16.h.
#ifndef TALLIX_PLATFORM_BACKEND_H
#define TALLIX_PLATFORM_BACKEND_H

#include <cstddef>
#include <cstdint>
#include <string>

// A native window. Ids are positive; 0 means none.
using BackendWindow = int;

enum BackendModifier : uint16_t {
  BackendShift = 1,
  BackendCtrl = 2,
  BackendAlt = 4,
};

struct BackendEvent {
  enum Type {
    MouseMove,   // x, y
    MouseDown,   // x, y, button
    MouseUp,     // x, y, button
    KeyDown,     // key, modifiers
    KeyUp,       // key, modifiers
    Close,       // the window manager's close button (or Alt+F4 handled by the window manager)
    Expose,      // the window's picture must be presented again (x, y, w, h: the area; w 0: all)
    Quit,        // no more input will ever come (end of script, SIGTERM or SIGINT, the main window
                 // destroyed by another program)
    FocusIn,     // the window got the keyboard focus
    FocusOut,    // the window lost the keyboard focus (to another program, or to another of our windows)
    Readable,    // a descriptor handed to watchFd can be read (fd); not input of any window
  };
  Type type = Quit;
  BackendWindow window = 0;   // mouse events: 0 when the pointer is over no window of the program
  int x = 0, y = 0;         // pixels of the window's picture, (0, 0) its top-left corner
  int w = 0, h = 0;         // Expose only
  int button = 1;           // 1 left, 2 middle, 3 right
  uint16_t key = 0;         // a virtual-key code: VK_* values ('A'..'Z', '0'..'9', 0x0D Enter, ...)
  uint16_t modifiers = 0;   // BackendModifier bits held during the event
  // KeyDown only: the printable character the key types under the desktop's keyboard layout with the
  // modifiers held (Unicode; 0 when it types none or the backend cannot tell). Backspace, Tab, Enter and
  // Escape need none: the platform knows their control characters. key 0 with a character: text that
  // came without a key press of its own (an input method's), which has no KeyUp.
  char32_t character = 0;
  int fd = -1;              // Readable only
};

struct BackendWindowDesc {
  int width = 0, height = 0;        // the picture's size in program pixels
  const char* title = "";           // UTF-8
  BackendWindow owner = 0;          // a modal window's owner (0: a main window)
  // A window with an owner: where its top-left corner is to go, in program pixels from the owner's
  // picture (0, 0). A backend under a window manager asks for it (the manager may still move the
  // window, and puts its frame's corner there); one without puts the picture's (0, 0) there. A main
  // window's place is the backend's choice.
  int x = 0, y = 0;
  bool resizable = false;
  bool minimisable = false;
};

// A cursor or icon image: ARGB pixels, alpha 0 transparent, 255 opaque; `invert` marks pixels that invert
// the screen (cursors only; nullptr for none).
struct BackendImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  const uint32_t* argb = nullptr;
  const uint8_t* invert = nullptr;   // width * height bytes, 1 = invert
};

// Clipboard text is outside input of any size, and no paste takes more than a few characters: a backend
// need hand over no more than this many bytes of it, and a text cut to this length is still far too long
// for any paste.
constexpr size_t BackendClipboardLimit = 4096;

// Every slot must be filled except watchFd, the one a backend may leave nullptr.
struct Backend {
  const char* name;
  void* self;   // the backend's own state, passed to every call

  // Creates a hidden native window; returns its id, or 0 on failure.
  BackendWindow (*createWindow)(void* self, const BackendWindowDesc* desc);
  void (*destroyWindow)(void* self, BackendWindow window);
  void (*showWindow)(void* self, BackendWindow window, bool shown);
  // Shows the area (x, y, w, h) of the window's picture; pixels are 0x00RRGGBB, `stride` pixels a row,
  // `pixels` pointing at the picture's (0, 0). The picture lives until the window is destroyed, and
  // whenever the program waits it holds what was presented (a backend may copy it only when it must).
  void (*present)(void* self, BackendWindow window, const uint32_t* pixels, int stride, int x, int y,
                  int w, int h);
  void (*setCursor)(void* self, const BackendImage* cursor);   // nullptr: the system arrow
  void (*setIcon)(void* self, BackendWindow window, const BackendImage* icon);
  // Blocks until the next input event and fills it. Returns false when no input will ever come again.
  bool (*waitEvent)(void* self, BackendEvent* event);
  // The desktop clipboard's text as UTF-8; false when it holds none, or when the program holding it does
  // not answer soon (a fraction of a second). A text longer than BackendClipboardLimit bytes may come cut
  // to that many (at a character boundary). Never takes the clipboard over.
  bool (*getClipboardText)(void* self, std::string* utf8);
  void (*setClipboardText)(void* self, const std::string& utf8);
  // Leaves the desktop clipboard holding no text at all (what remains after the program emptied it and
  // put nothing there), so that no later paste, here or elsewhere, finds an empty text.
  void (*clearClipboard)(void* self);
  // Where the window's picture (0, 0) lies on the screen.
  void (*windowPosition)(void* self, BackendWindow window, int* x, int* y);
  // Optional: nullptr when the backend can wait for nothing but its input (the platform then does
  // without whatever needed it). Adds fd to what waitEvent waits for (watch true) or takes it away;
  // while a watched fd can be read, waitEvent returns a Readable event for it instead of blocking, so
  // the caller must read it (or stop watching it). The backend never reads, writes or closes it.
  void (*watchFd)(void* self, int fd, bool watch);
};

#endif  // TALLIX_PLATFORM_BACKEND_H
