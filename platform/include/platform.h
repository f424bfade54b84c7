// The host side of the platform: what an executable in app/ (or a test) calls around WinMain. The program
// itself (shell/) uses win16.h only.
#ifndef TALLIX_PLATFORM_H
#define TALLIX_PLATFORM_H

#include <string>

#include "win16.h"

struct Backend;

struct PlatformOptions {
  int numColours = 16;   // what GetDeviceCaps(NUMCOLORS) reports: 16 colour, 2 monochrome
  int screenWidth = 1024, screenHeight = 768;   // HORZRES, VERTRES, SM_CXSCREEN, SM_CYSCREEN
};

// Starts the platform on `backend` (which must outlive PlatformStop). Returns the instance handle to pass
// to WinMain as hInstance (hPrevInstance is NULL: every process is a first instance).
HINSTANCE PlatformStart(Backend* backend, const PlatformOptions& options);
// Destroys what is left (windows, DCs, objects) so that the platform can be started again.
void PlatformStop();

// Host-side queries for drivers and tests.
// The backend window that shows hwnd's picture, and where hwnd's client area starts in that picture.
int PlatformNativeWindow(HWND hwnd, int* clientX, int* clientY);
// The UTF-8 form of text in the program's character set (Windows-1252), as the desktop would show it.
std::string PlatformTextToUtf8(const char* text);
// The top-level window whose picture backend window `native` shows; NULL for none.
HWND PlatformWindowOf(int native);
// Where a mouse user clicks to open the popup whose text is `popup` on hwnd's menu bar, and then on its
// item `item` (texts without '&' and without the part from the tab on). Points are client coordinates of
// hwnd (the bar lies at negative y). False when there is no such popup or item.
bool PlatformMenuItemPoints(HWND hwnd, const char* popup, const char* item, POINT* barPoint,
                            POINT* itemPoint);

#endif  // TALLIX_PLATFORM_H
