// Painting: DCs on windows and on the screen, the invalid area, and handing changed pictures to the
// backend. It stands on the window registry; what a DC draws is GDI's business.
#ifndef TALLIX_PLATFORM_USER_PAINT_H
#define TALLIX_PLATFORM_USER_PAINT_H

#include "user/window_registry.h"

namespace user {

// A DC on the client area, or (wholePicture) on the whole picture including the menu bar.
HDC MakeWindowDC(Window& window, bool wholePicture);
void ReleaseWindowDC(Window& window, HDC hdc);
void InvalidateClient(Window& window, const RECT* rect, bool erase);
void PresentAll();
Window* WindowNeedingPaint(HWND filter);
// Frees the screen DCs (GetDC(NULL)) not yet released.
void ResetPaint();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_PAINT_H
