// Keypad geometry: every rectangle of the window derived from the system font's two metric units, in
// 16-bit arithmetic with each division truncating where the formulas put it, so that painting, hit-testing
// and the scripted driver agree to the pixel. Client coordinates; row 0 is the bottom row.
#ifndef TALLIX_SHELL_GEOMETRY_H
#define TALLIX_SHELL_GEOMETRY_H

#include <cstdint>

#include "win16.h"

// Measured once at start-up (tmAveCharWidth and tmHeight of the system font).
extern int16_t CharWidth;
extern int16_t CharHeight;

int16_t KeyWidth();      // (540 * CharWidth) / 100
int16_t ColumnPitch();   // 6 * CharWidth
int16_t LeftMargin();    // (15 * CharWidth) / 10, the left edge of column 0
int16_t RowPitch();      // (30 * CharHeight) / 20
int16_t KeyHeight();     // (30 * RowPitch) / 40, from the already truncated RowPitch
int16_t TopMargin();     // (10 * CharHeight) / 20, the top edge of row 5 and of the display panel

// The keypad's size, W and H: also the client size of the main window.
int16_t KeypadWidth();   // 2 * (27 * CharWidth + LeftMargin)
int16_t KeypadHeight();  // 2 * (3 * RowPitch + TopMargin)

// An ordinary key's rectangle (right and bottom exclusive, as RECT always is).
RECT KeyRect(int row, int column);
// The tall ENTER key at column 4, from the top of row 1 to the bottom of row 0.
RECT EnterRect();

// The rows 4 and 5, columns 0 to 5, where no key lies (the display panel is there).
bool IsBlankPosition(int row, int column);

// The display panel: set by ComputeDisplayRect at start-up.
extern RECT DisplayRect;
void ComputeDisplayRect();
// (0, 0, W, H): where the keypad cursor applies; set by ComputeKeypadRect on every WM_SIZE.
extern RECT KeypadRect;
void ComputeKeypadRect();

// The top-left corner of key (0, 0), where the background pattern takes the phase it has at the top-left
// corner of every key face.
POINT BrushOrigin();

#endif  // TALLIX_SHELL_GEOMETRY_H
