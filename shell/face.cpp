// The parts of the face that belong to no one file of the shell: the options' setter and the key centres.
#include "shell/face.h"

#include "shell/geometry.h"
#include "shell/keyboard.h"
#include "shell/kept_state.h"
#include "shell/labels.h"
#include "shell/shell.h"
#include "tallix/calc.h"

// Each call replaces both keeping functions, so options left at their defaults turn typing and
// keeping off again.
void SetShellOptions(ShellOptions options) {
  KeyboardEntry = options.keyboardEntry ? 1 : 0;
  KeepStateThrough(std::move(options.restoreState), std::move(options.keepState));
}

void SetKeyboardEntry(bool on) { KeyboardEntry = on ? 1 : 0; }

std::optional<RECT> KeyArea(int keyCode) {
  // Checked on the plain int, before the cast and the row and column arithmetic; 113, position (1,
  // 4), lies under ENTER.
  if (keyCode < FirstKeyCode || keyCode > LastKeyCode || keyCode == UnderEnterKey) return std::nullopt;
  const KeyCode key = KeyCode(keyCode);
  const int row = KeyCodeRow(key), column = KeyCodeColumn(key);
  if (IsBlankPosition(row, column)) return std::nullopt;
  // Code 104 is row 0, column 4, where KeyRect would cover only the bottom row's part of the tall
  // key.
  return key == EnterKey ? EnterRect() : KeyRect(row, column);
}

std::optional<POINT> KeyCentre(int keyCode) {
  std::optional<RECT> rect = KeyArea(keyCode);
  if (!rect) return std::nullopt;
  return POINT{int16_t((rect->left + rect->right) / 2), int16_t((rect->top + rect->bottom) / 2)};
}

const char* KeyLabel(int keyCode) {
  if (keyCode < FirstKeyCode || keyCode > LastKeyCode) return "";
  const int position = keyCode - FirstKeyCode;
  // An empty shifted label falls back to the normal one: after f, code 102 (position 2) still
  // gives x↔y.
  return ShiftFlag && ShiftedLabels[position][0] ? ShiftedLabels[position] : NormalLabels[position];
}
