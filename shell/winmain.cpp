// Start-up: the screen objects, the shared objects of the first instance (or those taken over from a
// running one), the window class, the main window and the message loop.
#include "shell/face.h"

#include "shell/geometry.h"
#include "shell/kept_state.h"
#include "shell/shell.h"
#include "tallix/calc.h"

HINSTANCE AppInstance;
HDC KeyFaceDC;
HBITMAP NormalKeyFace;
HBITMAP ShiftKeyFace;
HBITMAP EnterKeyFace;
int16_t ColourDisplay;
HBRUSH WhiteBrush;
HBRUSH BlackBrush;
HBRUSH FaceBrush;
HCURSOR ArrowCursor;
HCURSOR KeypadCursor;
HACCEL AccelTable;
FARPROC AboutProcInstance;

namespace {

// String 1 is loaded only to make sure the module's string table is there.
constexpr int AppNameSize = 30;
char AppName[AppNameSize];

// The metric units and the three key-face bitmaps, for every instance.
bool CreateKeyFaces() {
  HDC screen = GetDC(HWND());
  if (!screen) return false;
  // Without the system font's metrics no key has a size: this ends start-up as a missing DC does.
  TEXTMETRIC metrics;
  if (!GetTextMetrics(screen, &metrics)) {
    ReleaseDC(HWND(), screen);
    return false;
  }
  CharHeight = metrics.tmHeight;
  CharWidth = metrics.tmAveCharWidth;
  KeyFaceDC = CreateCompatibleDC(screen);
  NormalKeyFace = CreateCompatibleBitmap(screen, KeyWidth(), KeyHeight());
  ShiftKeyFace = CreateCompatibleBitmap(screen, KeyWidth(), KeyHeight());
  EnterKeyFace = CreateCompatibleBitmap(screen, KeyWidth(), RowPitch() + KeyHeight());
  ReleaseDC(HWND(), screen);
  return KeyFaceDC && NormalKeyFace && ShiftKeyFace && EnterKeyFace;
}

bool RegisterCalcClass(HINSTANCE instance) {
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, sizeof(WNDCLASS));
  WNDCLASS* wc = block ? static_cast<WNDCLASS*>(LocalLock(block)) : nullptr;
  if (!wc) {
    if (block) LocalFree(block);
    return false;
  }
  wc->style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT;
  wc->lpfnWndProc = CALCWNDPROC;
  wc->hInstance = instance;
  wc->hIcon = LoadIcon(instance, "TALLIX");
  wc->hCursor = HCURSOR();  // the window procedure chooses the cursor itself
  wc->hbrBackground = FaceBrush;
  wc->lpszMenuName = MAKEINTRESOURCE(1);
  wc->lpszClassName = "TALLIX";
  BOOL registered = RegisterClass(wc);
  LocalUnlock(block);
  LocalFree(block);
  return registered;
}

// The objects the first instance creates and every later one shares.
bool CreateSharedObjects(HINSTANCE instance) {
  HDC screen = GetDC(HWND());
  if (!screen) return false;
  ColourDisplay = GetDeviceCaps(screen, NUMCOLORS) > 2;
  ReleaseDC(HWND(), screen);
  ComputeDisplayRect();
  WhiteBrush = HBRUSH(GetStockObject(WHITE_BRUSH));
  BlackBrush = HBRUSH(GetStockObject(BLACK_BRUSH));
  FaceBrush = CreateFaceBrush();
  if (!FaceBrush) return false;
  ArrowCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  KeypadCursor = LoadCursor(instance, MAKEINTRESOURCE(1));
  AccelTable = LoadAccelerators(instance, "accel");
  if (!KeypadCursor || !AccelTable) return false;
  if (LoadString(instance, 1, AppName, AppNameSize) == 0) return false;
  InitEngine();
  return RegisterCalcClass(instance);
}

// A later instance reads the shared values from the same variables of the running one. A running
// instance that cannot answer leaves this one without its brushes, cursors and accelerators: that is a
// failed start like any other.
template <class T>
bool TakeOver(HINSTANCE previous, T* variable) {
  static_assert(sizeof(T) == 2);
  return GetInstanceData(previous, reinterpret_cast<BYTE*>(variable), 2) == 2;
}

bool TakeOverSharedObjects(HINSTANCE instance, HINSTANCE previous) {
  if (!TakeOver(previous, &CharHeight) || !TakeOver(previous, &CharWidth) ||
      !TakeOver(previous, &ColourDisplay) || !TakeOver(previous, &WhiteBrush) ||
      !TakeOver(previous, &BlackBrush) || !TakeOver(previous, &FaceBrush) ||
      !TakeOver(previous, &ArrowCursor) || !TakeOver(previous, &KeypadCursor) ||
      !TakeOver(previous, &AccelTable)) {
    return false;
  }
  LoadString(instance, 1, AppName, AppNameSize);
  ComputeDisplayRect();
  InitEngine();
  return true;
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  AppInstance = hInstance;
  ResetKeyFaces();
  if (!CreateKeyFaces()) {
    FreeScreenObjects();
    return 0;
  }
  if (!hPrevInstance) {
    if (!CreateSharedObjects(hInstance)) {
      FreeScreenObjects();
      return 0;
    }
  } else if (!TakeOverSharedObjects(hInstance, hPrevInstance)) {
    FreeScreenObjects();
    return 0;
  }

  HWND hwnd = CreateWindow("TALLIX", "Tallix", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           CW_USEDEFAULT, 0, KeypadWidth(),
                           GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + KeypadHeight(),
                           HWND(), HMENU(), hInstance, nullptr);
  // Without a window nothing could ever end the message loop.
  if (!hwnd) {
    FreeScreenObjects();
    return 0;
  }
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);

  MSG msg{};
  while (GetMessage(&msg, HWND(), 0, 0)) {
    if (!TranslateAccelerator(hwnd, AccelTable, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The loop has ended normally: the place to keep the state, when it is kept. A state that could not
  // be kept is a failure the exit status reports.
  if (!SaveKeptState()) return 1;
  return msg.wParam;
}
