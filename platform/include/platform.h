// The host side of the platform: what an executable in app/ (or a test) calls around WinMain. The program
// itself (shell/) uses win16.h only.
#ifndef TALLIX_PLATFORM_H
#define TALLIX_PLATFORM_H

#include <string>
#include <string_view>
#include <vector>

#include "win16.h"

struct Backend;

struct PlatformOptions {
  int numColours = 16;   // what GetDeviceCaps(NUMCOLORS) reports: 16 colour, 2 monochrome
  int screenWidth = 1024, screenHeight = 768;   // HORZRES, VERTRES, SM_CXSCREEN, SM_CYSCREEN
  // The desktop the program runs on (say "x11::0" or "headless:NAME"): processes of this executable on
  // the same desktop are instances of one module and find each other. Empty: this process runs alone.
  std::string desktop;
};

// Starts the platform on `backend` (which must outlive PlatformStop). Returns the instance handle to pass
// to WinMain as hInstance. The process joins its module's running instances when options.desktop names
// one and the backend can watch descriptors (Backend::watchFd); otherwise it is a lone first instance.
HINSTANCE PlatformStart(Backend* backend, const PlatformOptions& options);
// What to pass to WinMain as hPrevInstance: a running instance of the module, NULL when none runs.
HINSTANCE PlatformPreviousInstance();
// Destroys what is left (windows, DCs, objects) and leaves the module, so that the platform can be
// started again.
void PlatformStop();

// The module as this instance sees it: running instances (this one included) and the shared objects
// (brushes) that no instance has deleted yet.
struct PlatformModuleState {
  int instances = 0;
  int sharedObjects = 0;
};
PlatformModuleState PlatformModule();

// Host-side queries for drivers and tests.
// The backend window that shows hwnd's picture, and where hwnd's client area starts in that picture.
int PlatformNativeWindow(HWND hwnd, int* clientX, int* clientY);
// The UTF-8 form of text in the program's character set (Windows-1252), as the desktop would show it.
std::string PlatformTextToUtf8(const char* text);
// The same for text drawn in the OEM fixed font (code page 437: arrows, mathematical signs).
std::string PlatformOemTextToUtf8(const char* text);
// `text` as well-formed UTF-8: each byte that starts no well-formed character becomes U+FFFD.
std::string PlatformValidUtf8(std::string_view text);
// The top-level window whose picture backend window `native` shows; NULL for none.
HWND PlatformWindowOf(int native);
// Test faults: the nth call from now of API function `function` (every call with nth 0) fails as it would
// for lack of memory or resources, whoever makes it. False for a function that has no such fault point.
// May be called before PlatformStart (nothing there counts); PlatformStop disarms them all.
bool PlatformFailCall(const char* function, int nth);
// What the platform holds at this moment, for leak checks: live top-level windows and the window records
// still allocated (a destroyed window's record lasts until no window procedure runs), GDI objects (DCs
// and stock objects included), and KERNEL's local and global blocks.
struct PlatformCounts {
  int windows = 0;
  int windowRecords = 0;
  int gdiObjects = 0;
  int localBlocks = 0;
  int globalBlocks = 0;
};
PlatformCounts PlatformLiveCounts();
// Where a mouse user clicks to open the popup whose text is `popup` on hwnd's menu bar, and then on its
// item `item` (texts without '&' and without the part from the tab on). Points are client coordinates of
// hwnd (the bar lies at negative y). False when there is no such popup or item.
bool PlatformMenuItemPoints(HWND hwnd, const char* popup, const char* item, POINT* barPoint,
                            POINT* itemPoint);
// hwnd's menu bar as it shows it, for a page's accessible twin: each popup's text, then its items' texts
// (UTF-8, without '&' and without the part from the tab on). Empty for a window without a menu.
std::vector<std::vector<std::string>> PlatformMenuOutline(HWND hwnd);
// What a dialog or a message box shows besides pictures, in the order it draws it: its texts and push
// buttons (UTF-8, without '&') with their rectangles in client coordinates. Empty for other windows.
struct PlatformControl {
  bool button = false;
  std::string text;
  RECT rect{};
};
std::vector<PlatformControl> PlatformControls(HWND hwnd);

#endif  // TALLIX_PLATFORM_H
