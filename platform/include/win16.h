// Our own declarations of the 16-bit windowing API subset that the Tallix shell calls, with the classic
// names, and the behaviour each call has here. Everything draws into the platform's own pixel surfaces
// (32-bit RGB), which a backend shows in a real window or keeps in memory. The calculator knows nothing
// of this header; only shell/ and resources/ include it.
//
// Integers: `int` parameters accept the 16-bit values the shell computes; RECT and POINT hold 16-bit
// fields as on the original platform. Handles are 16-bit values of distinct types, so that a 2-byte word
// copied by GetInstanceData carries one.
#ifndef TALLIX_WIN16_H
#define TALLIX_WIN16_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---- Basic types ---------------------------------------------------------------------------------------

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using NPSTR = char*;
using LPVOID = void*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handle tags. A handle converts implicitly only where the original API widens: every GDI object to
// HGDIOBJ, every handle to HANDLE. Other conversions need a cast, as in (HBRUSH)GetStockObject(...).
struct HandleTagAny;     // HANDLE
struct HandleTagGdiObj;  // HGDIOBJ
struct HandleTagWnd;
struct HandleTagDC;
struct HandleTagBrush;
struct HandleTagPen;
struct HandleTagFont;
struct HandleTagBitmap;
struct HandleTagCursor;
struct HandleTagIcon;
struct HandleTagMenu;
struct HandleTagAccel;
struct HandleTagInstance;
struct HandleTagGlobal;
struct HandleTagLocal;

template <class From, class To>
struct HandleWidens : std::bool_constant<std::is_same_v<To, HandleTagAny> ||
                                         (std::is_same_v<To, HandleTagGdiObj> &&
                                          (std::is_same_v<From, HandleTagBrush> ||
                                           std::is_same_v<From, HandleTagPen> ||
                                           std::is_same_v<From, HandleTagFont> ||
                                           std::is_same_v<From, HandleTagBitmap>))> {};

template <class Tag>
struct Handle16 {
  uint16_t value = 0;
  constexpr Handle16() = default;
  constexpr Handle16(std::nullptr_t) {}
  constexpr explicit Handle16(uint16_t v) : value(v) {}
  template <class Other>
  constexpr explicit(!HandleWidens<Other, Tag>::value) Handle16(Handle16<Other> other)
      : value(other.value) {}
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(Handle16 a, Handle16 b) { return a.value == b.value; }
};

using HANDLE = Handle16<HandleTagAny>;
using HGDIOBJ = Handle16<HandleTagGdiObj>;
using HWND = Handle16<HandleTagWnd>;
using HDC = Handle16<HandleTagDC>;
using HBRUSH = Handle16<HandleTagBrush>;
using HPEN = Handle16<HandleTagPen>;
using HFONT = Handle16<HandleTagFont>;
using HBITMAP = Handle16<HandleTagBitmap>;
using HCURSOR = Handle16<HandleTagCursor>;
using HICON = Handle16<HandleTagIcon>;
using HMENU = Handle16<HandleTagMenu>;
using HACCEL = Handle16<HandleTagAccel>;
using HINSTANCE = Handle16<HandleTagInstance>;
using HGLOBAL = Handle16<HandleTagGlobal>;
using HLOCAL = Handle16<HandleTagLocal>;

static_assert(sizeof(HWND) == 2 && std::is_trivially_copyable_v<HWND>);

struct RECT {
  int16_t left, top, right, bottom;
};
struct POINT {
  int16_t x, y;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = void (*)();  // a generic procedure; cast to WNDPROC or DLGPROC to call

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int16_t cbClsExtra;
  int16_t cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

struct TEXTMETRIC {
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
};

// ---- Macros --------------------------------------------------------------------------------------------

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
// The client point of a mouse message: x in the low word, y in the high word, both signed.
inline POINT MAKEPOINT(LPARAM l) { return POINT{(int16_t)LOWORD(l), (int16_t)HIWORD(l)}; }
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
// A resource named by number: the pointer's value is the number (below 65536).
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

// ---- Constants -----------------------------------------------------------------------------------------

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000L;
constexpr DWORD WS_POPUP = 0x80000000L;
constexpr DWORD WS_CHILD = 0x40000000L;
constexpr DWORD WS_MINIMIZE = 0x20000000L;
constexpr DWORD WS_VISIBLE = 0x10000000L;
constexpr DWORD WS_DISABLED = 0x08000000L;
constexpr DWORD WS_CAPTION = 0x00C00000L;
constexpr DWORD WS_BORDER = 0x00800000L;
constexpr DWORD WS_DLGFRAME = 0x00400000L;
constexpr DWORD WS_SYSMENU = 0x00080000L;
constexpr DWORD WS_THICKFRAME = 0x00040000L;
constexpr DWORD WS_GROUP = 0x00020000L;
constexpr DWORD WS_TABSTOP = 0x00010000L;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000L;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000L;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD DS_MODALFRAME = 0x80L;
constexpr int CW_USEDEFAULT = (int16_t)0x8000;

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;

// Static and button control styles (dialog templates)
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;

// ShowWindow commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;

// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_CLOSE = 0xF060;

// Virtual keys ('0'..'9' and 'A'..'Z' are their ASCII codes)
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F10 = 0x79;

// Accelerator table flags
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// Stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int SYSTEM_FONT = 13;

// Raster operations (PatBlt, BitBlt)
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Line drawing modes (SetROP2)
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Background modes
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText flags
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Clipboard formats
constexpr UINT CF_TEXT = 1;

// Memory flags
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// System metrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;

// Device capabilities
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;

// Message boxes
constexpr UINT MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Standard cursors
#define IDC_ARROW MAKEINTRESOURCE(32512)

// ---- KERNEL --------------------------------------------------------------------------------------------

// Copies cbData bytes of the same variable in the data of instance hInstance into pData. For this instance
// the bytes are already there. Another instance of the module (a process of the same executable on the
// same desktop) is asked, and answers while it waits for messages; pData must lie in the executable's
// data (its globals). Returns the count copied; 0 for an unknown instance, for pData outside the data, or
// when the other instance does not answer within about 2 seconds (later calls to it then fail at once).
int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cbData);
// Number of running instances of hInstance's module (1 while only this one runs), counting only those
// still alive; 0 for an unknown instance.
int GetModuleUsage(HINSTANCE hInstance);
// The procedure itself: there are no thunks here. Never fails for a non-null procedure.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC proc);

// Local and global memory blocks. Alloc returns a handle (0 when out of memory or size is 0 for local);
// Lock returns the block's address (nullptr for an invalid handle); ZEROINIT blocks start zeroed. A block
// keeps its size (GlobalSize) until it is freed; Free returns 0 on success, the handle itself on failure.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
void* LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
DWORD GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);

int lstrlen(LPCSTR s);               // length of a NUL-terminated string; 0 for nullptr
LPSTR lstrcpy(LPSTR dst, LPCSTR src);  // copies with the NUL; returns dst

// ---- USER: classes, windows, messages ------------------------------------------------------------------

// Registers a class for the module: every instance of it may create windows of the class. Fails
// (returns 0) on a null record, a missing name or window procedure, or a name already registered by any
// instance.
BOOL RegisterClass(const WNDCLASS* wc);
// Creates a top-level window of a registered class; sends WM_CREATE (creation is abandoned, returning 0,
// when the procedure returns -1) and then WM_SIZE with the client size. The window is hidden until
// ShowWindow. Height counts SM_CYCAPTION and, with a class menu, SM_CYMENU; the client area is the rest.
// Returns 0 for an unknown class or when the backend cannot create the native window.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);     // sends WM_DESTROY, then removes the window and its native window
BOOL ShowWindow(HWND hwnd, int cmd);   // shows (any cmd but SW_HIDE) or hides; returns the old visibility
void UpdateWindow(HWND hwnd);      // sends WM_PAINT at once when the window has an invalid region
BOOL IsWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // a disabled window gets no mouse or key input
void GetClientRect(HWND hwnd, RECT* rect);   // (0, 0, client width, client height)
void ClientToScreen(HWND hwnd, POINT* point);  // adds the client area's position on the screen
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // rect nullptr: the whole client area

// Waits for the next message of this thread: posted messages first, then input from the backend, and
// WM_PAINT for a window with an invalid region only when nothing else is waiting. Returns 0 for WM_QUIT.
// Before it blocks it hands every changed window picture to the backend.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// For the WM_KEYDOWN retrieved last, when its key types a character and Ctrl is not held (Alt makes
// WM_SYSKEYDOWN, which types nothing), posts WM_CHAR with the character's Windows-1252 byte (Backspace 8,
// Tab 9, Enter 13, Escape 27) and returns TRUE; otherwise returns FALSE.
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);    // calls the window procedure of msg->hwnd
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);      // GetMessage then returns 0 with msg.wParam = exitCode
// Calls the window procedure directly and returns its result, nested in the caller's handling.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; WM_ERASEBKGND fills the invalid
// area with the class brush; everything else returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- USER: painting ------------------------------------------------------------------------------------

// A DC on the client area: default attributes (system font, black text, white opaque background,
// black pen, white brush, R2_COPYPEN), drawing clipped to the client area. 0 when out of DCs.
// GetDC(NULL) gives a DC on the screen, for metrics and compatible objects.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);   // 1 when the DC was released
// Erases the invalid region (WM_ERASEBKGND) if asked, fills ps, validates the window and returns a DC
// clipped to the client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- USER: resources, cursors, icons -------------------------------------------------------------------

// The resources are those the program registered (win16res.h). NULL instance with IDC_ARROW gives the
// system arrow. Each returns 0 for a resource that is not there. A cursor, icon or accelerator table has
// the same handle in every instance of the module, so an instance may use the handles another loaded.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// Copies string id, cut to maxChars - 1 characters, with a NUL; returns its length (0: no such string).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int maxChars);
HCURSOR SetCursor(HCURSOR cursor);   // shows cursor over every window of the program; returns the old one
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// ---- USER: menus, accelerators, dialogs ----------------------------------------------------------------

HMENU GetMenu(HWND hwnd);
// When msg is a key press that matches an entry of the table, sends WM_COMMAND (wParam = the entry's
// command, lParam = MAKELONG(0, 1)) to hwnd and returns 1; otherwise returns 0.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// Builds a modal dialog from the template `name`, sends WM_INITDIALOG to proc, and runs its own message
// loop until proc calls EndDialog; meanwhile the owner takes no input. Enter sends WM_COMMAND IDOK (or the
// default button's id), Escape and the close button WM_COMMAND IDCANCEL. Returns EndDialog's result, or
// -1 when the dialog cannot be built.
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, FARPROC proc);
void EndDialog(HWND dialog, int result);
// A modal window with text, caption and an OK button; returns IDOK when closed (also by Enter, Escape or
// the close button). With owner NULL every window of the program takes no input meanwhile. 0 on failure.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- USER: clipboard -----------------------------------------------------------------------------------

BOOL OpenClipboard(HWND hwnd);   // FALSE while it is open already
BOOL CloseClipboard();
BOOL EmptyClipboard();           // only while open; the opening window becomes the owner
// Only while open. The block now belongs to the clipboard (the caller must not free it). Text is put on
// the desktop's clipboard up to the first NUL within the block. Returns the block, or 0.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// Only while open. A block holding the text (Windows-1252) that is always NUL-terminated within its
// block, whatever another program put there; it stays the clipboard's. 0 when there is no text.
HANDLE GetClipboardData(UINT format);

// ---- USER: rectangles and metrics ----------------------------------------------------------------------

BOOL PtInRect(const RECT* rect, POINT point);   // left <= x < right and top <= y < bottom
void SetRect(RECT* rect, int left, int top, int right, int bottom);
void InflateRect(RECT* rect, int dx, int dy);   // left -= dx, right += dx, top -= dy, bottom += dy
int GetSystemMetrics(int index);   // SM_CYCAPTION 20 and SM_CYMENU 20 here; 0 for an unknown index

// ---- GDI -----------------------------------------------------------------------------------------------

// The current font's metrics: the system font has tmHeight 16 and tmAveCharWidth 7.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// NUMCOLORS: 16 on a colour screen, 2 on a monochrome one (a host setting); BITSPIXEL, PLANES, HORZRES,
// VERTRES as the screen has them; 0 for an unknown index.
int GetDeviceCaps(HDC hdc, int index);
// 0 for an unknown index; stock objects are never deleted, and each has the same handle in every
// instance and every run.
HGDIOBJ GetStockObject(int index);

HDC CreateCompatibleDC(HDC hdc);  // a memory DC holding a 1x1 monochrome bitmap; 0 when out of DCs
BOOL DeleteDC(HDC hdc);
// A bitmap of the screen's format, contents undefined (here: black). 0 for a size of 0 or too large.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap from bits: each scan line is padded to a multiple of 16 bits, the first byte's high bit is
// the leftmost pixel; 1 bits are white and 0 bits black when planes = bitsPerPixel = 1.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Brushes belong to the module: every instance of it may use a brush by its handle, and the brush lives
// until one of them deletes it, also after the instance that made it has ended.
HBRUSH CreateSolidBrush(COLORREF colour);   // drawn solid, never dithered
// A brush from the top-left 8x8 pixels of a monochrome bitmap: 0 bits in the DC's text colour, 1 bits
// in its background colour. The bitmap may be deleted right afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Puts obj into the DC and returns the object of the same kind that it replaces (0 on failure).
// A bitmap can be selected into a memory DC only, and into one DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);   // FALSE for a stock object or one selected into a DC
// Lets the next selection of the brush take the DC's current brush origin. The pattern of a brush is
// always aligned to the brush origin: the pixel at screen (x, y) takes pattern bit
// ((y - orgY) mod 8, (x - orgX) mod 8), screen coordinates being the bitmap's own in a memory DC.
BOOL UnrealizeObject(HGDIOBJ obj);
DWORD SetBrushOrg(HDC hdc, int x, int y);   // screen coordinates; returns the old origin (x low word)

int SetBkMode(HDC hdc, int mode);          // returns the old mode
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
int SetROP2(HDC hdc, int mode);            // R2_COPYPEN, R2_NOTXORPEN (and the others above)

// Fills (x, y, w, h) with the brush under rop (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Copies pixels from src at (xSrc, ySrc) under SRCCOPY; a monochrome source paints 0 bits in the
// destination's text colour and 1 bits in its background colour.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Outline with the pen, interior with the brush, under the ROP2 mode; the right and bottom edges
// (x = right, y = bottom) are not drawn. Every pixel of the shape is touched exactly once.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// As Rectangle, with corners rounded by an ellipse of ellipseWidth x ellipseHeight.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// Draws a single line of text in the rectangle with the DC's font, text colour and background mode
// (DT_LEFT, DT_CENTER, DT_RIGHT, DT_VCENTER with DT_SINGLELINE, DT_NOCLIP, DT_NOPREFIX; without
// DT_NOPREFIX "&x" underlines x). count -1: up to the NUL. Returns the text's height.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);
BOOL DPtoLP(HDC hdc, POINT* points, int count);   // the default mapping: points unchanged

#endif  // TALLIX_WIN16_H
