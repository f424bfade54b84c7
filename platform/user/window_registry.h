// The window registry: the records of the top-level windows, their handles and stacking order, and the
// calls of window procedures (SendMessage), which decide how long a destroyed window's record lives.
// It stands on the session and GDI only; painting, the queue, menus and the window calls of the API
// are built on it.
#ifndef TALLIX_PLATFORM_USER_WINDOW_REGISTRY_H
#define TALLIX_PLATFORM_USER_WINDOW_REGISTRY_H

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "kernel/handle_table.h"
#include "surface.h"
#include "win16.h"

namespace user {

// Fixed metrics of this desktop (GetSystemMetrics).
constexpr int kCaptionHeight = 20;
constexpr int kMenuBarHeight = 20;

// What a kind of window adds to the plain record: the dialog's controls, the message box's text.
struct WindowExtra {
  virtual ~WindowExtra() = default;
};

enum class WindowKind { Program, Dialog, MessageBox };

struct Window {
  HWND handle;
  WindowKind kind = WindowKind::Program;
  std::string className;
  WNDPROC proc = nullptr;
  HBRUSH background;
  HCURSOR cursor;
  std::string title;   // Windows-1252
  DWORD style = 0;
  HMENU menu;
  BackendWindow native = 0;
  // The picture the backend shows: the menu bar (clientY pixels high) above the client area.
  Surface surface;
  int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
  bool visible = false;
  bool enabled = true;
  bool destroying = false;
  bool closeRequested = false;   // asked to close once the backend's input has ended
  // The invalid area in client coordinates (a bounding rectangle) and whether it still needs erasing.
  bool invalid = false;
  bool eraseNeeded = false;
  RECT invalidRect{};
  // The area WM_ERASEBKGND fills: BeginPaint's invalid area while it erases, else the client area.
  RECT eraseRect{};
  std::vector<HDC> dcs;   // DCs handed out on this window and not yet released
  // Modal windows: set when their loop must end, with the value DialogBox or MessageBox returns.
  bool modalEnded = false;
  int modalResult = 0;
  std::unique_ptr<WindowExtra> extra;
};

struct WindowRegistry {
  HandleTable<Window> windows;
  // Destroyed windows stay allocated while any window procedure runs, so that a record a caller still
  // holds while a window procedure destroys its window is never a dangling pointer; GetMessage frees them
  // once no window procedure is on the stack.
  std::vector<std::unique_ptr<Window>> destroyed;
  int procDepth = 0;   // window procedures running now (SendMessage and DispatchMessage nest)
  std::vector<HWND> zOrder;   // creation order of the live windows: the last is the topmost
  // The live window findByNative found last (input comes in runs for one window); forgotten when that
  // window is destroyed.
  BackendWindow lastNative = 0;
  Window* lastByNative = nullptr;
};

// In line, as every window lookup asks for it.
inline WindowRegistry& windowRegistry() {
  static WindowRegistry registry;
  return registry;
}

Window* findWindowRecord(HWND hwnd);   // live windows only
Window* findByNative(BackendWindow native);
// Makes the window and its native window; no messages are sent. nullptr on failure. A window with an
// owner goes to `position`, in pixels from the owner's picture (0, 0).
Window* createWindowRecord(WindowKind kind, const std::string& title, DWORD style, WNDPROC proc,
                           HBRUSH background, HCURSOR cursor, HMENU menu, int clientWidth,
                           int clientHeight, BackendWindow owner, POINT position = POINT{});
// The extra record of a live window of `kind` (nullptr for none, or for a window of another kind).
template <class Extra>
Extra* extraOf(HWND hwnd, WindowKind kind) {
  Window* w = findWindowRecord(hwnd);
  if (!w || w->kind != kind) return nullptr;
  // Each kind comes with its own record: any other would be read as the wrong type.
  assert(!w->extra || dynamic_cast<Extra*>(w->extra.get()));
  return static_cast<Extra*>(w->extra.get());
}
// Where the picture's (0, 0) lies on the screen.
POINT pictureScreenOrigin(const Window& window);
// Every call of a window procedure goes through here, so that GetMessage knows when none is running.
LRESULT callWindowProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Frees the records of destroyed windows; only while no window procedure runs.
void freeDestroyedRecords();
// Destroys every window without a message, and forgets every record.
void destroyAllWindowsSilently();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_WINDOW_REGISTRY_H
