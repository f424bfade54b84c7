// Painting: DCs on windows and on the screen, the invalid area, and handing changed pictures to the
// backend. It stands on the window registry; what a DC draws is GDI's business.
#ifndef TALLIX_PLATFORM_USER_PAINT_H
#define TALLIX_PLATFORM_USER_PAINT_H

#include "user/window_registry.h"

namespace user {

// A DC on the client area, or (wholePicture) on the whole picture including the menu bar.
HDC makeWindowDC(Window& window, bool wholePicture);
// Releases a DC makeWindowDC handed out on the window; false when the window holds no such DC.
bool releaseWindowDC(Window& window, HDC hdc);
void invalidateClient(Window& window, const RECT* rect, bool erase);
void presentAll();
Window* windowNeedingPaint(HWND filter);
// Frees the screen DCs (GetDC(NULL)) not yet released.
void resetPaint();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_PAINT_H
