// Typed keys: a character that the keyboard map knows presses its key through the same path as a click,
// so the key flashes and the window handles the same WM_CALCKEY with the same redraws.
#include "shell/keyboard.h"
#include "shell/shell.h"

int16_t KeyboardEntry = 0;

void TypeKey(HWND hwnd, char ch) {
  if (!KeyboardEntry) return;
  KeyCode key = KeyForCharacter(ch);
  if (key == 0) return;
  HDC hdc = GetDC(hwnd);
  FlashKey(hdc, KeyCodeRow(key), KeyCodeColumn(key));
  // Released before the key is sent, as after a click, so that the key's redraws get DCs of their own.
  ReleaseDC(hwnd, hdc);
  SendMessage(hwnd, WM_CALCKEY, WPARAM(key), 0);
}
