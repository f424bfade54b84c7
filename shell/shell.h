// What the shell's files share among themselves: the instance variables that start-up fills, the private
// message WM_CALCKEY, and the procedures each file provides. Geometry and labels have headers of their own.
#ifndef TALLIX_SHELL_SHELL_H
#define TALLIX_SHELL_SHELL_H

#include <cstdint>

#include "tallix/calc.h"
#include "win16.h"

// wParam a KeyCode, lParam 0; always sent, never posted, so the key is handled before the sender goes on.
constexpr UINT WM_CALCKEY = WM_USER + 1;

// ---- KeyCodes: 100 + 9 x row + column, row 0 the bottom row ----------------------------------------------

constexpr KeyCode FirstKeyCode = 100;
constexpr KeyCode LastKeyCode = 153;
constexpr KeyCode KeyCodeAt(int row, int column) { return KeyCode(FirstKeyCode + 9 * row + column); }
constexpr int KeyCodeRow(KeyCode key) { return (key - FirstKeyCode) / 9; }
constexpr int KeyCodeColumn(KeyCode key) { return (key - FirstKeyCode) % 9; }
constexpr KeyCode ShiftKey = 100;       // f: toggles ShiftFlag
constexpr KeyCode BackArrowKey = 103;   // ←, which the window presses once as it is created
constexpr KeyCode EnterKey = 104;       // ENTER, the tall key, which also covers (1, 4); paste dispatches it
constexpr KeyCode UnderEnterKey = KeyCodeAt(1, 4);   // no key of its own: never produced

// ---- Instance variables (winmain.cpp) --------------------------------------------------------------------

extern HINSTANCE AppInstance;
extern HDC KeyFaceDC;             // memory DC the key faces are drawn into and copied from
extern HBITMAP NormalKeyFace;     // KeyWidth x KeyHeight
extern HBITMAP ShiftKeyFace;      // KeyWidth x KeyHeight, the yellow "f" key
extern HBITMAP EnterKeyFace;      // KeyWidth x (RowPitch + KeyHeight)
extern int16_t ColourDisplay;     // the screen has more than 2 colours
extern HBRUSH WhiteBrush;         // stock objects, fetched once
extern HBRUSH BlackBrush;
extern HBRUSH FaceBrush;          // background of the window and of the key faces' corners; shared
extern HCURSOR ArrowCursor;
extern HCURSOR KeypadCursor;
extern HACCEL AccelTable;
extern FARPROC AboutProcInstance;

// ---- Main window (calc_window.cpp) -----------------------------------------------------------------------

LRESULT CALLBACK CALCWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Deletes the per-instance screen objects and, in the last running instance, FaceBrush.
void FreeScreenObjects();

// ---- Painting (paint.cpp) --------------------------------------------------------------------------------

extern int16_t FacesPending;      // 1 until the first PaintKeypad has drawn the three key faces
// Every WinMain makes key-face bitmaps of its own: the first paint after it draws them.
void ResetKeyFaces();
// The background brush: solid dark red on a colour screen, a checkerboard pattern on a monochrome one.
HBRUSH CreateFaceBrush();
void BuildKeyFaces();
void PaintWindow(HWND hwnd, HDC hdc);
void PaintKeypad(HDC hdc);
// The labels again after the shift state changed, over a keypad the window shows already; the panel is
// PaintDisplay's to paint next.
void PaintKeyLabels(HDC hdc);
// Deletes the keypad's pictures that PaintKeyLabels made (with the other screen objects).
void FreeKeypadPictures();
void PaintDisplay(HWND hwnd);

// ---- Mouse (mouse.cpp) -----------------------------------------------------------------------------------

void ClickKeypad(HWND hwnd, POINT point);
// On a hit, replaces *point by (column, row), flashes the key on hdc and returns TRUE.
BOOL KeyHit(HDC hdc, POINT* point);
void FlashKey(HDC hdc, int row, int column);

// ---- Clipboard and About box (clipboard.cpp, about.cpp) --------------------------------------------------

void CopyDisplay(HWND hwnd);
void PasteDisplay(HWND hwnd);
BOOL CALLBACK ABOUTWNDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // TALLIX_SHELL_SHELL_H
