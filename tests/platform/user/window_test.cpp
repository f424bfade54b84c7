// Windows and the message queue: creation messages, nested SendMessage, the order of posted messages,
// input and WM_PAINT, mouse coordinates, closing, and the end of the backend's input.
#include "gdi/gdi_internal.h"
#include "user_test_support.h"

namespace {

// A procedure that sends itself a second message from inside the first and records the nesting.
std::vector<std::string> g_trace;

LRESULT CALLBACK NestingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    g_trace.push_back("enter");
    LRESULT inner = SendMessage(hwnd, WM_USER + 1, wParam + 1, 0);
    g_trace.push_back("inner returned " + std::to_string(inner));
    return inner * 2;
  }
  if (message == WM_USER + 1) {
    g_trace.push_back("inner " + std::to_string(wParam));
    return 21;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

std::vector<UINT> Messages(HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen& s : SeenMessages()) {
    if (s.hwnd == hwnd) out.push_back(s.message);
  }
  return out;
}

// A backend whose native windows cannot be made.
Backend FailingBackend(HeadlessBackend& headless) {
  Backend table = *headless.table();
  table.createWindow = [](void*, const BackendWindowDesc*) -> BackendWindow { return 0; };
  return table;
}

}  // namespace

using WindowTest = UserTest;

TEST_F(WindowTest, CreateSendsCreateThenSizeWithTheClientAreaLeftBelowCaptionAndMenu) {
  HWND hwnd = makeWindow(true);
  ASSERT_TRUE(hwnd);
  std::vector<UINT> seen = Messages(hwnd);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(std::vector<UINT>(seen.begin(), seen.begin() + 2), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
  EXPECT_EQ(SeenMessages()[1].lParam, MAKELONG(200, 100));
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);
  BackendWindow w = native(hwnd);
  EXPECT_EQ(backend.width(w), 200);
  EXPECT_EQ(backend.height(w), 100 + GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(clientTop(hwnd), 20);
  EXPECT_TRUE(backend.isShown(w));
  EXPECT_EQ(backend.title(w), "Test");

  HWND plain = makeWindow(false);
  GetClientRect(plain, &client);
  EXPECT_EQ(client.bottom, 100);
  EXPECT_EQ(clientTop(plain), 0);
}

TEST_F(WindowTest, ClassesAndWindowsFailAsDocumented) {
  WNDCLASS wc{};
  EXPECT_FALSE(RegisterClass(&wc));   // no procedure, no name
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "ONE";
  EXPECT_TRUE(RegisterClass(&wc));
  wc.lpszClassName = "one";
  EXPECT_FALSE(RegisterClass(&wc));   // names are matched without regard to case
  EXPECT_FALSE(CreateWindow("NONE", "x", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), instance, nullptr));

  Backend failing = FailingBackend(backend);
  PlatformStop();
  instance = PlatformStart(&failing, PlatformOptions{});
  EXPECT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(CreateWindow("ONE", "x", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), instance, nullptr));
  EXPECT_EQ(MessageBox(HWND(), "text", "caption", MB_OK), 0);
  EXPECT_TRUE(SeenMessages().empty());
}

TEST_F(WindowTest, SendMessageRunsNestedInsideTheSendersHandling) {
  WNDCLASS wc{};
  wc.lpfnWndProc = NestingProc;
  wc.lpszClassName = "NEST";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND hwnd = CreateWindow("NEST", "", WS_OVERLAPPED, 0, 0, 50, 50, HWND(), HMENU(), instance, nullptr);
  g_trace.clear();
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 4, 0), 42);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"enter", "inner 5", "inner returned 21"}));
}

TEST_F(WindowTest, PaintComesOnlyOnceTheQueueIsEmptyAndBeginPaintValidates) {
  HWND hwnd = makeWindow(false);   // UpdateWindow painted it
  SeenMessages().clear();
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessage(hwnd, WM_USER, 1, 0);
  PostMessage(hwnd, WM_USER, 2, 0);
  key('A', 0, native(hwnd));
  MSG msg;
  std::vector<UINT> order;
  uint32_t presented = 0;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    order.push_back(msg.message);
    if (msg.message == WM_KEYDOWN) presented = backend.pixel(native(hwnd), 10, 10);
    // Posted while the queue is being worked through: still ahead of the paint.
    if (msg.message == WM_USER && msg.wParam == 1) PostMessage(hwnd, WM_USER + 2, 0, 0);
    DispatchMessage(&msg);
  }
  // The window's own DefWindowProc painting validated it: one WM_PAINT only. The backend's key input is
  // read once nothing else waits and before the program would block; after it ran out, the window was
  // closed as by its close button, whose WM_CLOSE comes through the queue.
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_USER, WM_USER, WM_USER + 2, WM_PAINT, WM_KEYDOWN, WM_KEYUP, WM_CLOSE}));
  EXPECT_EQ(Messages(hwnd), (std::vector<UINT>{WM_USER, WM_USER, WM_USER + 2, WM_PAINT, WM_ERASEBKGND,
                                               WM_KEYDOWN, WM_KEYUP, WM_CLOSE, WM_DESTROY}));
  // The erase filled the client area with the class brush, and the picture was presented before the
  // backend was asked for input.
  EXPECT_EQ(presented, 0xC80000u);
}

// A pattern starts at the brush origin on the screen, wherever a window lies: a window's DC asks where
// its window is when it draws with a pattern (the two windows lie 37 pixels apart, one with a menu bar).
TEST_F(WindowTest, PatternsInAWindowDCAlignToTheScreen) {
  const uint8_t mark[16] = {0x80};   // one 1 bit, at the pattern's (0, 0): 8 x 8, rows of two bytes
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, mark);
  HBRUSH brush = CreatePatternBrush(bits);
  DeleteObject(bits);
  ASSERT_TRUE(brush);
  for (bool withMenu : {true, false}) {
    HWND hwnd = makeWindow(withMenu);
    HDC hdc = GetDC(hwnd);
    ASSERT_TRUE(hdc);
    HGDIOBJ old = SelectObject(hdc, brush);
    ASSERT_TRUE(PatBlt(hdc, 0, 0, 16, 16, PATCOPY));
    SelectObject(hdc, old);
    Surface* surface = nullptr;
    int originX = 0, originY = 0;
    ASSERT_TRUE(gdi::dcTarget(hdc, &surface, &originX, &originY, nullptr));
    POINT screen{0, 0};
    ClientToScreen(hwnd, &screen);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        bool onMark = (screen.x + x) % 8 == 0 && (screen.y + y) % 8 == 0;   // 1 bits: the background colour
        EXPECT_EQ(surface->pixels[size_t(originY + y) * surface->width + originX + x], onMark ? 0xFFFFFFu : 0u)
            << "menu " << withMenu << " at client (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
  }
  DeleteObject(brush);
}

TEST_F(WindowTest, WindowDCsStartAtTheClientAreaAndStayInsideIt) {
  HWND hwnd = makeWindow(true);
  HDC hdc = GetDC(hwnd);
  ASSERT_TRUE(hdc);
  PatBlt(hdc, -10, -30, 400, 400, BLACKNESS);   // would cover the menu bar without the clip
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(hdc, blue);
  PatBlt(hdc, 0, 0, 1, 1, PATCOPY);
  SelectObject(hdc, old);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
  EXPECT_EQ(ReleaseDC(hwnd, hdc), 0);

  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  int x, y;
  BackendWindow w = native(hwnd);
  backend.table()->windowPosition(backend.table()->self, w, &x, &y);
  EXPECT_EQ(origin.x, x);
  EXPECT_EQ(origin.y, y + GetSystemMetrics(SM_CYMENU));

  std::vector<uint32_t> shown;
  backend.setSource([&](BackendEvent*) {
    shown = backend.pixels(w);
    return false;
  });
  runLoop();
  ASSERT_EQ(shown.size(), 200u * 120u);
  EXPECT_EQ(shown[0], 0xFFFFFFu);                 // the menu bar's white
  EXPECT_EQ(shown[19 * 200 + 150], 0x000000u);    // its bottom line
  EXPECT_EQ(shown[20 * 200 + 0], 0x0000FFu);      // client (0, 0)
  EXPECT_EQ(shown[119 * 200 + 199], 0x000000u);
}
