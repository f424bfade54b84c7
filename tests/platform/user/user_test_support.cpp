// The USER tests' fixture, resources and recording window procedure.
#include "user_test_support.h"

namespace {

// Supplies the resources, the window procedure and the input helpers that the tests share. SetUp
// starts the platform on the test backend and registers the tables below; makeWindow then creates
// a window whose messages RecordingProc appends to g_seen. click, key and closeButton only queue
// backend events, and nothing reaches a window until runLoop fetches and dispatches them. Tests
// read the outcome through SeenMessages() or commands().
const MenuItemResource kFileItems[] = {{"&Open\tCtrl+O", kCmdOpen}, {"E&xit", kCmdExit}};
const MenuItemResource kHelpItems[] = {{"&About Test...", kCmdAbout}};
// The number after each array is its length, written by hand; it must change along with the array.
const MenuPopupResource kPopups[] = {{"&File", kFileItems, 2}, {"&Help", kHelpItems, 1}};
// With no name, this menu is found only by its number, MAKEINTRESOURCE(1).
const MenuResource kMenus[] = {{nullptr, 1, kPopups, 2}};

const AccelEntryResource kAccel[] = {
    {FVIRTKEY | FCONTROL, VK_INSERT, kCmdCtrlIns},
    {FVIRTKEY | FSHIFT, VK_INSERT, kCmdShiftIns},
};
// The name is in lower case while tests also ask for "KEYS" and "Keys"; the lookup ignores case.
const AccelTableResource kAccelTables[] = {{"keys", 0, kAccel, 2}};

// Positions and sizes are in dialog units, seven quarters of a pixel across and two pixels down:
// "&Try" at (84, 40) starts at pixel (147, 80). The session test clicks and samples at such
// computed pixels, so moving an item means changing them too.
const DialogItemResource kBoxItems[] = {
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_CENTER, 24, 8, 90, 8, -1, "Test Dialog"},
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, 24, 20, 90, 8, -1, "Left text"},
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_ICON, 4, 8, 16, 16, -1, "APP"},
    {"BUTTON", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 6, 40, 30, 14, IDOK, "OK"},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 40, 40, 40, 14, IDCANCEL, "Cancel"},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 84, 40, 30, 14, kTestButtonId, "&Try"},
};
const DialogResource kDialogs[] = {
    {"Box", 0, WS_POPUP | WS_CAPTION, 10, 10, 120, 60, "Test Box", kBoxItems, 6},
};

// Number 3 has to stay unused, as the string test expects it to be missing.
const StringResource kStrings[] = {{1, "Calculator"}, {2, "caf\xE9"}};

// 32x32 colour icon: a blue square with a transparent border and a yellow centre; 32x32 monochrome.
const char* const kColourRows[32] = {
    "................................", "................................", "................................",
    "................................", "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....",
    "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....", "....ccccccccbbbbbbbbcccccccc....",
    "....ccccccccbbbbbbbbcccccccc....", "....ccccccccbbbbbbbbcccccccc....", "....ccccccccbbbbbbbbcccccccc....",
    "....ccccccccbbbbbbbbcccccccc....", "....ccccccccbbbbbbbbcccccccc....", "....ccccccccbbbbbbbbcccccccc....",
    "....ccccccccbbbbbbbbcccccccc....", "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....",
    "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....",
    "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....",
    "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....", "....cccccccccccccccccccccccc....",
    "....cccccccccccccccccccccccc....", "................................", "................................",
    "................................", "................................",
};
// Four transparent pixels, 24 black, four transparent. Every row is the same, so this image has no
// transparent border at the top or bottom.
const char* const kMonoRow = "....########################....";
const char* const kMonoRows[32] = {
    kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow,
    kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow,
    kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow, kMonoRow,
};
// The monochrome image comes first, so always taking the first one would fail the 16-colour check.
const ImageResource kIconImages[] = {{32, 32, 1, 2, kMonoRows}, {32, 32, 4, 16, kColourRows}};
const IconResource kIcons[] = {{"APP", 0, kIconImages, 2}};

// Each row holds one black, one white, one inverting and one transparent pixel.
const char* const kCursorRows[4] = {"#+~.", "#+~.", "#+~.", "#+~."};
const CursorResource kCursors[] = {{nullptr, 1, {4, 4, 1, 2, kCursorRows}, 1, 2}};

// Shared by all windows of a test; it grows until a test or SetUp() clears it.
std::vector<Seen> g_seen;

}  // namespace

const ResourceSet kTestResources = {kMenus, 1, kAccelTables, 1, kDialogs, 1, kStrings, 2, kIcons, 1, kCursors, 1};

// Returns the record itself so that tests can clear it. A new message may move its elements, so
// loop over it only while none are being delivered.
std::vector<Seen>& SeenMessages() { return g_seen; }

// Records before passing the message on, so messages that DefWindowProc causes, such as WM_DESTROY
// after WM_CLOSE, come later in the record. Any recorded window's WM_DESTROY posts a quit, so a
// test with two windows needs two loops to close both.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(Seen{hwnd, message, wParam, lParam});
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Tests also call this by hand, after PlatformStop(), to start afresh in the middle of a test.
void UserTest::SetUp() {
  g_seen.clear();
  instance = PlatformStart(backend.table(), PlatformOptions{});
  RegisterResources(&kTestResources);
}

void UserTest::TearDown() { PlatformStop(); }

HWND UserTest::makeWindow(bool withMenu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "app");
  wc.hbrBackground = CreateSolidBrush(RGB(200, 0, 0));
  wc.lpszMenuName = withMenu ? MAKEINTRESOURCE(1) : nullptr;
  // The menu belongs to the class, so windows with and without one need classes of different
  // names.
  wc.lpszClassName = withMenu ? "TEST" : "PLAIN";
  RegisterClass(&wc);
  // The outer height includes the caption and any menu bar, which leaves a client area of 200 by
  // 100 either way.
  int height = 100 + GetSystemMetrics(SM_CYCAPTION) + (withMenu ? GetSystemMetrics(SM_CYMENU) : 0);
  HWND hwnd = CreateWindow(wc.lpszClassName, "Test", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT, 0, 200,
                           height, HWND(), HMENU(), instance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  // Paints at once, so the record already holds messages when this returns; tests that count
  // messages clear it first.
  UpdateWindow(hwnd);
  return hwnd;
}

BackendWindow UserTest::native(HWND hwnd) const { return PlatformNativeWindow(hwnd, nullptr, nullptr); }

// The client area's first row within the native window, needed to turn a client y into a row of
// backend.pixels().
int UserTest::clientTop(HWND hwnd) const {
  int x = 0, y = 0;
  PlatformNativeWindow(hwnd, &x, &y);
  return y;
}

// Takes client coordinates and adds the offset the backend's events need: with a 20-pixel menu
// bar, y = 100 is queued as 120. A negative y reaches the menu bar.
void UserTest::click(HWND hwnd, int x, int y) {
  int cx = 0, cy = 0;
  BackendWindow window = PlatformNativeWindow(hwnd, &cx, &cy);
  for (auto type : {BackendEvent::MouseMove, BackendEvent::MouseDown, BackendEvent::MouseUp}) {
    BackendEvent e;
    e.type = type;
    e.window = window;
    e.x = x + cx;
    e.y = y + cy;
    backend.push(e);
  }
}

// The release carries the same modifiers as the press, which is why Alt+Q ends in WM_SYSKEYUP.
void UserTest::key(WORD vk, uint16_t modifiers, BackendWindow window) {
  for (auto type : {BackendEvent::KeyDown, BackendEvent::KeyUp}) {
    BackendEvent e;
    e.type = type;
    e.window = window;
    e.key = vk;
    e.modifiers = modifiers;
    backend.push(e);
  }
}

void UserTest::closeButton(HWND hwnd) {
  BackendEvent e;
  e.type = BackendEvent::Close;
  e.window = native(hwnd);
  backend.push(e);
}

int UserTest::runLoop(HWND accelWindow, HACCEL accel) {
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    // The accelerator has to come first: a key it takes must be neither translated into a
    // character nor dispatched.
    if (accel && TranslateAccelerator(accelWindow, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // GetMessage returned 0 for WM_QUIT, whose wParam is the code given to PostQuitMessage.
  return msg.wParam;
}

// Lists command numbers in order of arrival, from menu and accelerator alike; what tells the two
// apart is the lParam, which is not kept here.
std::vector<UINT> UserTest::commands() const {
  std::vector<UINT> out;
  for (const Seen& s : g_seen) {
    if (s.message == WM_COMMAND) out.push_back(s.wParam);
  }
  return out;
}
