// One whole session as a program lives it: a window with a menu painted with GDI, a click, menu
// commands, the clipboard, a dialog and a message box over it; each stage is written as a PNG, read back
// and checked at a few pixels.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "user_test_support.h"

namespace {

constexpr uint32_t kYellow = 0xFFFF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr uint32_t kBackground = 0xC80000;

HINSTANCE g_instance;
int g_dialogResult = 0;

BOOL CALLBACK SessionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && wParam == kTestButtonId) {
    MessageBox(dialog, "You pressed Try.", "Session", MB_OK);
    EndDialog(dialog, 42);
    return TRUE;
  }
  return FALSE;
}

void CopyText(HWND hwnd, const char* text) {
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20);
  lstrcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

LRESULT CALLBACK SessionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
      HGDIOBJ old = SelectObject(hdc, yellow);
      RoundRect(hdc, 10, 10, 90, 40, 14, 16);
      SelectObject(hdc, old);
      DeleteObject(yellow);
      RECT text{10, 10, 90, 40};
      SetBkMode(hdc, TRANSPARENT);
      DrawText(hdc, "Hello", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT p = MAKEPOINT(lParam);
      HDC hdc = GetDC(hwnd);
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      HGDIOBJ old = SelectObject(hdc, blue);
      PatBlt(hdc, p.x - 4, p.y - 4, 8, 8, PATCOPY);
      SelectObject(hdc, old);
      DeleteObject(blue);
      ReleaseDC(hwnd, hdc);
      return 0;
    }
    case WM_COMMAND:
      if (wParam == kCmdOpen) CopyText(hwnd, "caf\xE9");
      if (wParam == kCmdAbout) {
        g_dialogResult = DialogBox(g_instance, "box", hwnd, reinterpret_cast<FARPROC>(&SessionDialogProc));
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Png ReadPng(const std::string& path) {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
  out.width = int(image.width);
  out.height = int(image.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    out.pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  }
  return out;
}

}  // namespace

using SessionTest = UserTest;

TEST_F(SessionTest, AWholeSessionDrawsWhatItShould) {
  g_instance = instance;
  g_dialogResult = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = SessionProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "APP");
  wc.hbrBackground = CreateSolidBrush(RGB(200, 0, 0));
  wc.lpszMenuName = MAKEINTRESOURCE(1);
  wc.lpszClassName = "SESSION";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND hwnd = CreateWindow("SESSION", "Session", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, 0,
                           240, 160 + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU), HWND(),
                           HMENU(), instance, nullptr);
  ASSERT_TRUE(hwnd);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  const std::string dir = ::testing::TempDir();
  auto path = [&](const char* name) { return dir + "tallix_user_session_" + name + ".png"; };
  // The pictures are read back below, then removed however the test ends.
  struct RemovedAtEnd {
    std::vector<std::string> paths;
    ~RemovedAtEnd() {
      for (const std::string& p : paths) std::remove(p.c_str());
    }
  } pictures{{path("popup"), path("dialog"), path("message_box"), path("final")}};
  auto topmost = [&] { return backend.windows().back(); };
  POINT fileBar, openItem, helpBar, aboutItem;
  ASSERT_TRUE(PlatformMenuItemPoints(hwnd, "File", "Open", &fileBar, &openItem));
  ASSERT_TRUE(PlatformMenuItemPoints(hwnd, "Help", "About Test...", &helpBar, &aboutItem));
  BackendWindow mainWindow = native(hwnd);
  size_t windowsDuringDialog = 0, windowsDuringBox = 0;
  std::string dialogTitle, boxTitle;
  int stage = 0;
  backend.setSource([&](BackendEvent*) {
    switch (stage++) {
      case 0:
        click(hwnd, 150, 100);
        return true;
      case 1:
        click(hwnd, fileBar.x, fileBar.y);
        return true;
      case 2:
        EXPECT_TRUE(backend.writePng(mainWindow, path("popup")));
        click(hwnd, openItem.x, openItem.y);
        return true;
      case 3:
        click(hwnd, helpBar.x, helpBar.y);
        click(hwnd, aboutItem.x, aboutItem.y);
        return true;
      case 4: {
        windowsDuringDialog = backend.windows().size();
        dialogTitle = backend.title(topmost());
        EXPECT_TRUE(backend.writePng(topmost(), path("dialog")));
        click(hwnd, 200, 120);   // the owner takes no input while the dialog is open
        // The "&Try" button: dialog units (84, 40) to (114, 54) are pixels (147, 80) to (199, 108).
        BackendEvent e;
        e.window = topmost();
        e.x = 173, e.y = 94;
        for (auto type : {BackendEvent::MouseMove, BackendEvent::MouseDown, BackendEvent::MouseUp}) {
          e.type = type;
          backend.push(e);
        }
        return true;
      }
      case 5:
        windowsDuringBox = backend.windows().size();
        boxTitle = backend.title(topmost());
        EXPECT_TRUE(backend.writePng(topmost(), path("message_box")));
        key(VK_RETURN);
        return true;
      case 6:
        EXPECT_TRUE(backend.writePng(mainWindow, path("final")));
        return false;
      default:
        return false;
    }
  });
  EXPECT_EQ(runLoop(), 0);
  EXPECT_EQ(stage, 7);
  EXPECT_EQ(windowsDuringDialog, 2u);
  EXPECT_EQ(windowsDuringBox, 3u);
  EXPECT_EQ(dialogTitle, "Test Box");
  EXPECT_EQ(boxTitle, "Session");
  EXPECT_EQ(g_dialogResult, 42);
  EXPECT_EQ(backend.clipboard(), std::optional<std::string>("caf\xC3\xA9"));

  Png popup = ReadPng(path("popup"));
  ASSERT_EQ(popup.width, 240);
  ASSERT_EQ(popup.height, 180);
  EXPECT_EQ(popup.at(0, 19), kBlack);                              // the bar's bottom line
  EXPECT_EQ(popup.at(230, 5), kWhite);                             // the bar's background
  EXPECT_EQ(popup.at(fileBar.x, 2), kBlack);                       // the open popup's title, inverted
  EXPECT_EQ(popup.at(openItem.x, openItem.y + 20 - 8), kWhite);    // inside the popup
  EXPECT_EQ(popup.at(150, 120), kBlue);                            // the click's mark

  Png final = ReadPng(path("final"));
  ASSERT_EQ(final.width, 240);
  EXPECT_EQ(final.at(fileBar.x, 2), kWhite);                     // no title selected any more
  EXPECT_EQ(final.at(openItem.x, openItem.y + 20 - 8), kBackground);   // the popup's pixels restored
  EXPECT_EQ(final.at(50, 20 + 14), kYellow);                     // painted by WM_PAINT
  // The click's mark was drawn outside WM_PAINT and lay under the dialog: what the dialog uncovered was
  // erased and painted again, as on any desktop.
  EXPECT_EQ(final.at(150, 120), kBackground);
  EXPECT_EQ(final.at(200, 140), kBackground);                    // the click during the dialog was dropped

  Png dialog = ReadPng(path("dialog"));
  ASSERT_EQ(dialog.width, 120 * 7 / 4);
  ASSERT_EQ(dialog.height, 60 * 16 / 8);
  EXPECT_EQ(dialog.at(2, 2), kWhite);
  EXPECT_EQ(dialog.at(7 + 16, 16 + 16), kBlue);   // the icon at dialog units (4, 8), its blue square
  // The default button, at dialog units (6, 40): a frame two pixels thick, its corner pixel left out.
  EXPECT_EQ(dialog.at(12, 80), kBlack);
  EXPECT_EQ(dialog.at(12, 81), kBlack);
  EXPECT_EQ(dialog.at(10, 80), kWhite);

  Png box = ReadPng(path("message_box"));
  ASSERT_GT(box.width, 0);
  EXPECT_EQ(box.at(1, 1), kWhite);
}
