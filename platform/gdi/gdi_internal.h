// What USER (and the host side) needs of GDI beyond win16.h: DCs on window surfaces, and the screen's
// settings. Everything that draws goes through the public GDI calls.
#ifndef TALLIX_PLATFORM_GDI_INTERNAL_H
#define TALLIX_PLATFORM_GDI_INTERNAL_H

#include "surface.h"
#include "win16.h"

namespace gdi {

// A DC drawing into `surface` (nullptr: a DC that draws nothing, such as the screen DC of GetDC(NULL)):
// device point (0, 0) is surface pixel (originX, originY); output is clipped to `clip` (surface pixels,
// right and bottom exclusive). (screenX, screenY) is where device point (0, 0) lies on the screen, which
// aligns pattern brushes. The DC has the default attributes of a window DC. 0 when out of DCs.
HDC createSurfaceDC(Surface* surface, int originX, int originY, RECT clip, int screenX, int screenY);
// Where a window's picture lies on the screen, for the window whose handle is `owner`; (0, 0) when there
// is no such window.
using ScreenOriginOf = POINT (*)(uint16_t owner);
// The same for a DC on a window that may move: the screen position of device point (0, 0) is
// where(owner) + (dx, dy), asked only when a drawing needs it (a pattern brush), so that getting a DC
// does not ask the host where the window is.
HDC createSurfaceDC(Surface* surface, int originX, int originY, RECT clip, ScreenOriginOf where, uint16_t owner,
                    int dx, int dy);
// Frees a DC made by createSurfaceDC (the objects selected into it stay alive).
void deleteSurfaceDC(HDC hdc);
// The surface a DC draws into, with its device origin and clip; false for an unknown DC. For a memory
// DC, the selected bitmap's surface with origin (0, 0).
bool dcTarget(HDC hdc, Surface** surface, int* originX, int* originY, RECT* clip);

// Draws what GDI holds back for a moment (an inversion the next call may undo): USER calls it before it
// reads or writes a surface's pixels itself (presenting, the pixels under a menu).
void finishDrawing();

// The screen's settings, as PlatformStart sets them (GetDeviceCaps).
void setScreen(int numColours, int width, int height);
// Frees every object and DC, so that the platform can start afresh.
void reset();
// A lone instance's brushes not yet deleted (with a module, the registry counts the shared ones).
int localSharedObjects();
// How many objects exist now, DCs and stock objects included (PlatformLiveCounts).
int liveObjects();

}  // namespace gdi

#endif  // TALLIX_PLATFORM_GDI_INTERNAL_H
