// Modal windows: DialogBox from a template and MessageBox, their keyboard and mouse, their results, and
// the owner (every window, for a box without owner) taking no input while they are open.
#include <functional>

#include "user_test_support.h"

class DialogTest;

namespace {

HINSTANCE g_instance;
HWND g_owner;
int g_result = 0;
std::vector<UINT> g_dialogMessages;
bool g_messageBoxMode = false;

BOOL CALLBACK EndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  g_dialogMessages.push_back(message);
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    EndDialog(dialog, 100 + wParam);
    return TRUE;
  }
  return FALSE;
}

// The owner opens its modal window on Ctrl+Insert (through the accelerator table).
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == kCmdCtrlIns) {
    if (g_messageBoxMode) {
      g_result = MessageBox(HWND(), "Nothing to see.", "Notice", MB_OK);
    } else {
      g_result = DialogBox(g_instance, "BOX", hwnd, reinterpret_cast<FARPROC>(&EndingProc));
    }
    return 0;
  }
  return RecordingProc(hwnd, message, wParam, lParam);
}

struct ModalCase {
  const char* name;
  std::function<void(DialogTest&, BackendWindow modal)> input;
  int result;
};

// The centre of the area of button-face grey in a picture: where a user clicks the one button of a box.
bool FindButton(const std::vector<uint32_t>& pixels, int width, int* x, int* y) {
  int left = width, right = -1, top = 1 << 20, bottom = -1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != 0xC0C0C0) continue;
    int px = int(i % size_t(width)), py = int(i / size_t(width));
    left = std::min(left, px), right = std::max(right, px);
    top = std::min(top, py), bottom = std::max(bottom, py);
  }
  if (right < 0) return false;
  *x = (left + right) / 2, *y = (top + bottom) / 2;
  return true;
}

}  // namespace

class DialogTest : public UserTest {
 public:
  using UserTest::backend;
  using UserTest::key;
  void press(BackendWindow window, int x, int y, bool release = true, int releaseX = -1) {
    BackendEvent e;
    e.window = window;
    e.x = x, e.y = y;
    e.type = BackendEvent::MouseDown;
    backend.push(e);
    e.type = BackendEvent::MouseUp;
    if (releaseX >= 0) e.x = releaseX;
    if (release) backend.push(e);
  }
  void closeNative(BackendWindow window) {
    BackendEvent e;
    e.type = BackendEvent::Close;
    e.window = window;
    backend.push(e);
  }

  // Opens the modal window with Ctrl+Insert; `input` runs once it is open. Tries the owner with a click
  // and a key first, which must go nowhere. The owner is 300 x 200 (caption included), with the test
  // menu bar when `ownerMenu`.
  void runModal(const std::function<void(BackendWindow modal)>& input, bool ownerMenu = false) {
    g_instance = instance;
    g_result = 0;
    g_dialogMessages.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "OWNER";
    if (ownerMenu) wc.lpszMenuName = MAKEINTRESOURCE(1);
    RegisterClass(&wc);
    g_owner = CreateWindow("OWNER", "Owner", WS_OVERLAPPED | WS_CAPTION, 0, 0, 300, 200, HWND(), HMENU(),
                           instance, nullptr);
    ShowWindow(g_owner, SW_SHOW);
    HACCEL accel = LoadAccelerators(instance, "keys");
    key(VK_INSERT, BackendCtrl, native(g_owner));
    int stage = 0;
    backend.setSource([&](BackendEvent*) {
      if (stage++ != 0) return false;
      if (backend.windows().size() < 2) return false;
      BackendWindow modal = backend.windows().back();
      press(native(g_owner), 20, 20);
      key('A', 0, native(g_owner));
      key(VK_INSERT, BackendCtrl);   // to the modal window: no accelerators are translated there
      input(modal);
      return true;
    });
    SeenMessages().clear();
    runLoop(g_owner, accel);
  }
};

TEST_F(DialogTest, DialogBoxReturnsWhatEndDialogGivesWhileTheOwnerTakesNoInput) {
  const ModalCase cases[] = {
      {"enter", [](DialogTest& t, BackendWindow) { t.key(VK_RETURN); }, 100 + IDOK},
      {"escape", [](DialogTest& t, BackendWindow) { t.key(VK_ESCAPE); }, 100 + IDCANCEL},
      {"close button", [](DialogTest& t, BackendWindow m) { t.closeNative(m); }, 100 + IDCANCEL},
      // Dialog units: Cancel (40, 40, 40 x 14) is pixels (70, 80) to (140, 108); &Try (84, 40) is (147, 80).
      {"click cancel", [](DialogTest& t, BackendWindow m) { t.press(m, 100, 94); }, 100 + IDCANCEL},
      {"click try", [](DialogTest& t, BackendWindow m) { t.press(m, 170, 94); }, 100 + kTestButtonId},
      // The focus starts on the first tab stop, Cancel (not the default button), and Space clicks it
      // when released.
      {"space", [](DialogTest& t, BackendWindow) { t.key(VK_SPACE); }, 100 + IDCANCEL},
      {"space held, then enter",
       [](DialogTest& t, BackendWindow) {
         BackendEvent down;
         down.type = BackendEvent::KeyDown;
         down.key = VK_SPACE;
         t.backend.push(down);
         t.key(VK_RETURN);
       },
       100 + IDOK},
      // Space held while the focus goes to another program comes up there: the button is released
      // without acting, and the mouse works again.
      {"space held, focus lost and back, then click try",
       [](DialogTest& t, BackendWindow m) {
         for (auto type : {BackendEvent::KeyDown, BackendEvent::FocusOut, BackendEvent::FocusIn}) {
           BackendEvent e;
           e.type = type;
           e.key = VK_SPACE;
           e.window = type == BackendEvent::KeyDown ? 0 : m;
           t.backend.push(e);
         }
         t.press(m, 170, 94);
       },
       100 + kTestButtonId},
      {"press try, release outside, then enter",
       [](DialogTest& t, BackendWindow m) {
         t.press(m, 170, 94, true, 5);
         t.key(VK_RETURN);
       },
       100 + IDOK},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformStop();
    SetUp();
    g_messageBoxMode = false;
    runModal([&](BackendWindow modal) { c.input(*this, modal); });
    EXPECT_EQ(g_result, c.result);
    ASSERT_FALSE(g_dialogMessages.empty());
    EXPECT_EQ(g_dialogMessages.front(), WM_INITDIALOG);
    EXPECT_EQ(commands(), std::vector<UINT>{});   // the owner's Ctrl+Insert opened it, through OwnerProc
    for (const Seen& s : SeenMessages()) {
      EXPECT_NE(s.message, WM_LBUTTONDOWN);
      EXPECT_NE(s.message, WM_KEYDOWN);
    }
  }
}

TEST_F(DialogTest, AMessageBoxWithoutOwnerClosesWithOkAndBlocksEveryWindow) {
  const ModalCase cases[] = {
      {"enter", [](DialogTest& t, BackendWindow) { t.key(VK_RETURN); }, IDOK},
      {"escape", [](DialogTest& t, BackendWindow) { t.key(VK_ESCAPE); }, IDOK},
      {"close button", [](DialogTest& t, BackendWindow m) { t.closeNative(m); }, IDOK},
      {"click ok",
       [](DialogTest& t, BackendWindow m) {
         int x = 0, y = 0;
         ASSERT_TRUE(FindButton(t.backend.pixels(m), t.backend.width(m), &x, &y));
         t.press(m, x, y);
       },
       IDOK},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformStop();
    SetUp();
    g_messageBoxMode = true;
    std::string title;
    runModal([&](BackendWindow modal) {
      title = backend.title(modal);
      c.input(*this, modal);
    });
    g_messageBoxMode = false;
    EXPECT_EQ(g_result, c.result);
    EXPECT_EQ(title, "Notice");
    for (const Seen& s : SeenMessages()) {
      EXPECT_NE(s.message, WM_LBUTTONDOWN);
      EXPECT_NE(s.message, WM_KEYDOWN);
    }
  }
}

// The very next input after the modal window closes reaches the owner, however the window was closed
// (the close button's close must end the modal loop at once, not when some later input arrives).
TEST_F(DialogTest, TheOwnerTakesInputAgainOnceTheDialogHasClosed) {
  const ModalCase cases[] = {
      {"enter", [](DialogTest& t, BackendWindow) { t.key(VK_RETURN); }, 100 + IDOK},
      {"close button", [](DialogTest& t, BackendWindow m) { t.closeNative(m); }, 100 + IDCANCEL},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformStop();
    SetUp();
    g_messageBoxMode = false;
    runModal([&](BackendWindow modal) {
      c.input(*this, modal);
      press(native(g_owner), 30, 30);
    });
    EXPECT_EQ(g_result, c.result);
    int downs = 0;
    for (const Seen& s : SeenMessages()) downs += s.hwnd == g_owner && s.message == WM_LBUTTONDOWN;
    EXPECT_EQ(downs, 1);
  }
}

// Where a modal window appears, in pixels from its owner's picture: a dialog at its template's position
// from the owner's client area (below the menu bar), a message box centred over the owner.
TEST_F(DialogTest, ADialogOpensAtItsTemplatePositionAndAMessageBoxCentred) {
  auto position = [this](BackendWindow window) {
    POINT p{};
    int x = 0, y = 0;
    backend.table()->windowPosition(backend.table()->self, window, &x, &y);
    p.x = int16_t(x), p.y = int16_t(y);
    return p;
  };
  for (bool ownerMenu : {false, true}) {
    for (bool messageBox : {false, true}) {
      SCOPED_TRACE(std::string(ownerMenu ? "menu, " : "no menu, ") + (messageBox ? "message box" : "dialog"));
      PlatformStop();
      SetUp();
      g_messageBoxMode = messageBox;
      POINT owner{}, modal{};
      int width = 0, height = 0, ownerHeight = 0;
      runModal(
          [&](BackendWindow m) {
            owner = position(native(g_owner));
            modal = position(m);
            width = backend.width(m), height = backend.height(m);
            ownerHeight = backend.height(native(g_owner));
            key(VK_RETURN);
          },
          ownerMenu);
      g_messageBoxMode = false;
      if (messageBox) {
        EXPECT_EQ(modal.x - owner.x, (300 - width) / 2);
        EXPECT_EQ(modal.y - owner.y, (ownerHeight - height) / 2);
      } else {
        // The template's (10, 10) in dialog units: 10 * 7 / 4 and 10 * 16 / 8 pixels.
        EXPECT_EQ(modal.x - owner.x, 17);
        EXPECT_EQ(modal.y - owner.y, (ownerMenu ? 20 : 0) + 20);
      }
    }
  }
}

// A closed modal window leaves nothing behind once the program's loop is back in GetMessage: however many
// boxes were opened, the platform holds the same windows, records and objects as before the first.
TEST_F(DialogTest, ClosedModalWindowsAreFreed) {
  for (bool messageBox : {false, true}) {
    SCOPED_TRACE(messageBox ? "message box" : "dialog");
    PlatformStop();
    SetUp();
    g_messageBoxMode = messageBox;
    g_instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "OWNER";
    RegisterClass(&wc);
    g_owner = CreateWindow("OWNER", "Owner", WS_OVERLAPPED | WS_CAPTION, 0, 0, 300, 200, HWND(), HMENU(),
                           instance, nullptr);
    ShowWindow(g_owner, SW_SHOW);
    std::vector<PlatformCounts> idle;   // with only the owner open, each time the program waits
    int opened = 0;
    backend.setSource([&](BackendEvent*) {
      if (backend.windows().size() == 1) {
        idle.push_back(PlatformLiveCounts());
        if (opened++ == 50) return false;
        key(VK_INSERT, BackendCtrl, native(g_owner));
      } else {
        key(VK_ESCAPE);
      }
      return true;
    });
    runLoop(g_owner, LoadAccelerators(instance, "keys"));
    g_messageBoxMode = false;
    ASSERT_EQ(idle.size(), 51u);
    for (const PlatformCounts& counts : idle) {
      EXPECT_EQ(counts.windows, 1);
      EXPECT_EQ(counts.windowRecords, 1);
      EXPECT_EQ(counts.gdiObjects, idle[0].gdiObjects);
      EXPECT_EQ(counts.globalBlocks, idle[0].globalBlocks);
    }
  }
}

TEST_F(DialogTest, DialogBoxFailsWithMinusOne) {
  HWND owner = makeWindow(false);
  EXPECT_EQ(DialogBox(instance, "nothing", owner, reinterpret_cast<FARPROC>(&EndingProc)), -1);
  EXPECT_EQ(DialogBox(HINSTANCE(), "BOX", owner, reinterpret_cast<FARPROC>(&EndingProc)), -1);
  Backend failing = *backend.table();
  failing.createWindow = [](void*, const BackendWindowDesc*) -> BackendWindow { return 0; };
  PlatformStop();
  instance = PlatformStart(&failing, PlatformOptions{});
  EXPECT_EQ(DialogBox(instance, "BOX", HWND(), reinterpret_cast<FARPROC>(&EndingProc)), -1);
}
