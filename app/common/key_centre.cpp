// Key centres from the shell's keypad geometry.
#include "key_centre.h"

#include "shell/geometry.h"

// Splits a KeyCode into row and column, nine codes to a row (112 is row 1, column 3), and
// KeyCentre takes the midpoint of the resulting rectangle.
std::optional<RECT> KeyArea(int keyCode) {
  // Codes below 100 must go first, or row and column could turn negative.
  if (keyCode < 100 || keyCode > 153 || keyCode == 113) return std::nullopt;
  int row = (keyCode - 100) / 9;
  int column = (keyCode - 100) % 9;
  if (IsBlankPosition(row, column)) return std::nullopt;
  return keyCode == 104 ? EnterRect() : KeyRect(row, column);
}

std::optional<POINT> KeyCentre(int keyCode) {
  std::optional<RECT> rect = KeyArea(keyCode);
  if (!rect) return std::nullopt;
  return POINT{int16_t((rect->left + rect->right) / 2), int16_t((rect->top + rect->bottom) / 2)};
}
