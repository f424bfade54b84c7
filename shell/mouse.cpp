// Mouse input on the keypad: the key under a left-button press, its flash, and its KeyCode sent to the
// window. A point hits a key only strictly inside the key's rectangle.
#include "shell/geometry.h"
#include "shell/shell.h"

void ClickKeypad(HWND hwnd, POINT point) {
  HDC hdc = GetDC(hwnd);
  DPtoLP(hdc, &point, 1);
  BOOL hit = KeyHit(hdc, &point);
  // Released before the key is sent, so that the key's own redraws get DCs of their own.
  ReleaseDC(hwnd, hdc);
  if (hit) SendMessage(hwnd, WM_CALCKEY, WPARAM(KeyCodeAt(point.y, point.x)), 0);
}

BOOL KeyHit(HDC hdc, POINT* point) {
  const int x = point->x;
  const int y = point->y;

  int column = -1;
  for (int i = 0; i <= 8; ++i) {
    int16_t right = int16_t(KeyWidth() + int16_t(int16_t(CharWidth * i) * 6) + LeftMargin());
    if (x >= right) continue;
    int16_t left = int16_t(int16_t(int16_t(CharWidth * i) * 6) + LeftMargin());
    if (x <= left) return FALSE;  // the left margin or the gap before column i
    column = i;
    break;
  }
  if (column < 0) {
    // The strip right of the last column answers with this box.
    MessageBox(HWND(), "FALSE out of loop", "KeyHit 2", MB_OK);
    return FALSE;
  }

  int row = -1;
  // Column 4 from just below the top of row 1 down to the top of row 0 is the upper part of ENTER,
  // the gap between the two rows included.
  if (column == 4 && TopMargin() + 4 * RowPitch() < y && y <= TopMargin() + 5 * RowPitch()) {
    row = 0;
  } else {
    for (int n = 5; n >= 0; --n) {
      int16_t bottom = int16_t(KeyHeight() + int16_t(RowPitch() * (5 - n)) + TopMargin());
      if (y >= bottom) continue;
      int16_t top = int16_t(int16_t(RowPitch() * (5 - n)) + TopMargin());
      if (y <= top) return FALSE;  // the top margin or the gap above row n
      row = n;
      break;
    }
    if (row < 0) return FALSE;  // below row 0
  }
  if (IsBlankPosition(row, column)) return FALSE;

  point->x = int16_t(column);
  point->y = int16_t(row);
  FlashKey(hdc, row, column);
  return TRUE;
}

void FlashKey(HDC hdc, int row, int column) {
  // Black pen and brush under NOTXORPEN invert the key's rounded shape; the second RoundRect inverts it
  // back, so the key ends as it was. Brush and mode are left as they are: the DC is released next.
  SelectObject(hdc, BlackBrush);
  SetROP2(hdc, R2_NOTXORPEN);
  RECT rect = (row == 0 && column == 4) ? EnterRect() : KeyRect(row, column);
  RoundRect(hdc, rect.left, rect.top, rect.right, rect.bottom, 2 * CharWidth, CharHeight);
  RoundRect(hdc, rect.left, rect.top, rect.right, rect.bottom, 2 * CharWidth, CharHeight);
}
