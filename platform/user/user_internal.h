// USER's shared state and the internal calls between its parts (windows, queue, painting, menus,
// dialogs, clipboard, resources). Nothing outside platform/user/ includes this.
// USER runs on the program's one thread, so nothing here locks.
#ifndef TALLIX_PLATFORM_USER_INTERNAL_H
#define TALLIX_PLATFORM_USER_INTERNAL_H

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "kernel/handle_table.h"
#include "platform.h"
#include "surface.h"
#include "win16.h"
#include "win16res.h"

namespace user {

// Fixed metrics of this desktop (GetSystemMetrics).
constexpr int kCaptionHeight = 20;
constexpr int kMenuBarHeight = 20;

// What a kind of window adds to the plain record: the dialog's controls, the message box's text.
struct WindowExtra {
  virtual ~WindowExtra() = default;
};

enum class WindowKind { Program, Dialog, MessageBox };

struct RegisteredClass {
  std::string name;
  WNDCLASS wc;            // its name pointers are not kept: the record's block may be freed
  std::string menuName;   // a menu named by text; a numbered one stays in wc.lpszMenuName
};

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

struct QueuedInput {
  MSG msg;
  uint16_t modifiers;   // BackendModifier bits held when the input happened
  char32_t character;   // KeyDown: the character the backend says the key types (0: none)
};

struct UserState {
  Backend* backend = nullptr;
  PlatformOptions options;
  HandleTable<Window> windows;
  // Destroyed windows stay allocated while any window procedure runs, so that a record a caller still
  // holds while a window procedure destroys its window is never a dangling pointer; GetMessage frees them
  // once no window procedure is on the stack.
  std::vector<std::unique_ptr<Window>> destroyed;
  int procDepth = 0;   // window procedures running now (SendMessage and DispatchMessage nest)
  std::vector<HWND> zOrder;   // creation order of the live windows: the last is the topmost
  std::vector<RegisteredClass> classes;
  std::vector<HDC> screenDCs;   // GetDC(NULL) DCs not yet released
  std::deque<MSG> posted;
  std::deque<QueuedInput> input;
  // Backend events a nested loop (the menu) gave back to be handled in the ordinary way.
  std::deque<BackendEvent> returnedEvents;
  bool quitPosted = false;
  int quitCode = 0;
  bool inputEnded = false;
  uint16_t keyModifiers = 0;   // modifiers of the key message retrieved last (TranslateAccelerator)
  // The key message retrieved last and the character its key types, for TranslateMessage.
  MSG lastKey{};
  char32_t lastKeyCharacter = 0;
  bool altAlone = false;       // Alt went down and nothing else happened since
};

UserState& State();
bool Started();

// ---- windows (window.cpp) ----
Window* FindWindowRecord(HWND hwnd);   // live windows only
Window* FindByNative(BackendWindow native);
// The window that takes keys sent to no particular window: the topmost shown window.
Window* ActiveWindow();
// Makes the window and its native window; no messages are sent. nullptr on failure. A window with an
// owner goes to `position`, in pixels from the owner's picture (0, 0).
Window* CreateWindowRecord(WindowKind kind, const std::string& title, DWORD style, WNDPROC proc,
                           HBRUSH background, HCURSOR cursor, HMENU menu, int clientWidth,
                           int clientHeight, BackendWindow owner, POINT position = POINT{});
// Where the picture's (0, 0) lies on the screen.
POINT PictureScreenOrigin(const Window& window);
// Disables every window (owner NULL) or the owner for a modal window; returns what it disabled.
std::vector<HWND> DisableForModal(HWND owner);
void ReenableAfterModal(const std::vector<HWND>& disabled);
void DestroyAllWindowsSilently();

// ---- classes the module's instances share (class_record.cpp) ----
// The record the module registry keeps of a class, and the class back from it (nothing when the record
// does not hold up, such as a procedure outside this executable's code).
std::optional<std::vector<uint8_t>> DescribeClass(const RegisteredClass& cls);
std::optional<RegisteredClass> ClassFrom(const std::string& name, const std::vector<uint8_t>& data);

// ---- the queue (message_queue.cpp) ----
// The next message for the filter; false (with msg WM_QUIT) when the program is to end. Used by
// GetMessage and by the modal loops of dialogs and message boxes.
bool NextMessage(MSG* msg, HWND filter, UINT filterMin, UINT filterMax);
// Presents, then blocks for the backend's next event (or takes one handed back), serving the requests
// of other instances meanwhile; false once the input has ended.
bool WaitBackendEvent(BackendEvent* event);
// Dispatches until the modal window's loop ends; returns its result. A WM_QUIT ends the loop too and is
// posted again for the loop outside.
int RunModalLoop(HWND modal, int resultOnQuit);
// What the window manager's close button does to this window.
void CloseAsButton(HWND hwnd);
void ResetQueue();

// ---- painting (paint.cpp) ----
// A DC on the client area, or (wholePicture) on the whole picture including the menu bar.
HDC MakeWindowDC(Window& window, bool wholePicture);
void ReleaseWindowDC(Window& window, HDC hdc);
void InvalidateClient(Window& window, const RECT* rect, bool erase);
void PresentAll();
Window* WindowNeedingPaint(HWND filter);

// ---- text in the system font (text.cpp) ----
const TEXTMETRIC& SystemFontMetrics();
int TextWidth(const std::string& text);   // single line, no prefix processing
std::string StripMnemonic(const std::string& text);   // "&Copy" -> "Copy", "&&" -> "&"
char MnemonicOf(const std::string& text);   // the upper-case letter after '&', 0 for none

// ---- menus (menu.cpp) ----
const MenuResource* MenuData(HMENU menu);
void DrawMenuBar(Window& window, int highlighted);
// Enters the menu: from a click on the bar at picture point (x, y), or from the keyboard with the bar
// selected (mnemonic 0) or with the popup of `mnemonic` open. Returns after the menu has closed; a chosen
// item has been posted as WM_COMMAND.
void TrackMenuFromMouse(HWND hwnd, int x, int y);
void TrackMenuFromKeyboard(HWND hwnd, char mnemonic);
bool MenuHasMnemonic(const Window& window, char mnemonic);
// A message box's text lines and its OK button, for PlatformControls; false for any other window.
bool MessageBoxControls(HWND hwnd, std::vector<PlatformControl>* controls);

// ---- push buttons of dialogs and message boxes (button.cpp) ----
void DrawPushButton(HDC hdc, const RECT& rect, const std::string& text, bool isDefault, bool pressed);

void ResetMenus();

// ---- resources, cursors, icons (resources.cpp, cursor_icon.cpp) ----
// Handles of the module's resources (cursors, icons, accelerator tables): the same in every instance.
constexpr uint16_t kArrowHandle = 1;        // the system arrow cursor
constexpr uint16_t kResourceHandle = 0x100; // + the resource's index among those of its kind
const ResourceSet* Resources();
// Whether the program's instance handle (the only one whose resources exist) was passed.
bool IsModuleInstance(HINSTANCE instance);
bool NameMatches(const char* resourceName, UINT resourceId, LPCSTR wanted);
HCURSOR ArrowCursor();
void SetWindowIcon(Window& window, HICON icon);
void ResetCursorsAndIcons();

// ---- clipboard (clipboard.cpp) ----
void ResetClipboard();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_INTERNAL_H
