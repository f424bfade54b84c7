// CALCWNDPROC, the main window's procedure: routes painting, clicks, menu commands and key codes, and
// frees the screen objects when the window goes.
#include "resources/resources.h"
#include "shell/geometry.h"
#include "shell/keyboard.h"
#include "shell/kept_state.h"
#include "shell/shell.h"
#include "tallix/calc.h"

void FreeScreenObjects() {
  DeleteDC(KeyFaceDC);
  DeleteObject(NormalKeyFace);
  DeleteObject(EnterKeyFace);
  DeleteObject(ShiftKeyFace);
  FreeKeypadPictures();
  // The brush is the class background of every running instance: only the last one may delete it.
  if (GetModuleUsage(AppInstance) == 1) DeleteObject(FaceBrush);
}

namespace {

void HandleCalcKey(HWND hwnd, KeyCode key) {
  int16_t wasShifted = ShiftFlag;
  PressKey(key);
  // The labels change only with the shift state: "f" itself, or the key that ends a shift.
  if (key == ShiftKey || wasShifted) {
    HDC hdc = GetDC(hwnd);
    PaintKeyLabels(hdc);
    ReleaseDC(hwnd, hdc);
  }
  PaintDisplay(hwnd);
}

void HandleCommand(HWND hwnd, WPARAM command) {
  switch (command) {
    case IDM_ABOUT:
      DialogBox(AppInstance, "About", hwnd, AboutProcInstance);
      break;
    case IDM_COPY:
      CopyDisplay(hwnd);
      break;
    case IDM_PASTE:
      PasteDisplay(hwnd);
      PaintDisplay(hwnd);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT CALLBACK CALCWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetCursor(ArrowCursor);
      AboutProcInstance = MakeProcInstance(reinterpret_cast<FARPROC>(ABOUTWNDPROC), AppInstance);
      // The ← key with no entry open: X becomes 0 and DisplayText its formatted text before the first paint.
      SendMessage(hwnd, WM_CALCKEY, BackArrowKey, 0);
      // Only then the state of the last run, when it is kept, so that the display shows the kept X.
      RestoreKeptState();
      return 0;

    case WM_DESTROY:
      FreeScreenObjects();
      PostQuitMessage(0);
      return 0;

    case WM_SIZE:
      ComputeKeypadRect();
      return 0;

    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      PaintWindow(hwnd, hdc);
      EndPaint(hwnd, &ps);
      // The panel draws through a DC of its own, after the keypad.
      PaintDisplay(hwnd);
      return 0;
    }

    case WM_COMMAND:
      HandleCommand(hwnd, wParam);
      return 0;

    case WM_MOUSEMOVE:
      SetCursor(PtInRect(&KeypadRect, MAKEPOINT(lParam)) ? KeypadCursor : ArrowCursor);
      return 0;

    case WM_LBUTTONDOWN:
      ClickKeypad(hwnd, MAKEPOINT(lParam));
      return 0;

    case WM_CHAR:
      TypeKey(hwnd, char(wParam));
      return 0;

    case WM_CALCKEY:
      HandleCalcKey(hwnd, static_cast<KeyCode>(wParam));
      return 0;

    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
