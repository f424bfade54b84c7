// Input from the backend: mouse messages in client coordinates, keys and accelerators, modifiers, and
// closing by the close button, Alt+F4 and the end of the input.
#include "user_test_support.h"

namespace {

struct AccelCase {
  const char* name;
  WORD key;
  uint16_t modifiers;
  std::vector<UINT> commands;
};

}  // namespace

using InputTest = UserTest;

TEST_F(InputTest, MouseMessagesCarryClientCoordinatesBelowTheMenuBar) {
  HWND hwnd = makeWindow(true);
  SeenMessages().clear();
  click(hwnd, 30, 40);
  runLoop();
  std::vector<Seen> mouse;
  for (const Seen& s : SeenMessages()) {
    if (s.message >= WM_MOUSEMOVE && s.message <= WM_LBUTTONUP) mouse.push_back(s);
  }
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(mouse[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(mouse[2].message, WM_LBUTTONUP);
  for (const Seen& s : mouse) {
    EXPECT_EQ(MAKEPOINT(s.lParam).x, 30);
    EXPECT_EQ(MAKEPOINT(s.lParam).y, 40);
  }
}

TEST_F(InputTest, AcceleratorsMatchTheirExactModifiers) {
  const AccelCase cases[] = {
      {"ctrl+insert", VK_INSERT, BackendCtrl, {kCmdCtrlIns}},
      {"shift+insert", VK_INSERT, BackendShift, {kCmdShiftIns}},
      {"insert alone", VK_INSERT, 0, {}},
      {"ctrl+shift+insert", VK_INSERT, BackendCtrl | BackendShift, {}},
      {"alt+insert", VK_INSERT, BackendAlt, {}},
      {"ctrl+delete", VK_DELETE, BackendCtrl, {}},
  };
  for (const AccelCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformStop();
    SetUp();
    HWND hwnd = makeWindow(false);
    HACCEL accel = LoadAccelerators(instance, "KEYS");
    ASSERT_TRUE(accel);
    key(c.key, c.modifiers);
    runLoop(hwnd, accel);
    EXPECT_EQ(commands(), c.commands);
    for (const Seen& s : SeenMessages()) {
      if (s.message == WM_COMMAND) {
        EXPECT_EQ(s.lParam, MAKELONG(0, 1));
      }
      // A translated key is not dispatched as well.
      if (!c.commands.empty()) {
        EXPECT_NE(s.message, WM_KEYDOWN);
      }
    }
  }
}

TEST_F(InputTest, KeysWithAltOrF10AreSystemKeys) {
  HWND hwnd = makeWindow(false);
  SeenMessages().clear();
  key('Q', 0);
  key('Q', BackendAlt);
  key(VK_F10, 0);
  runLoop();
  std::vector<UINT> keys;
  for (const Seen& s : SeenMessages()) {
    if (s.hwnd == hwnd && s.message >= WM_KEYDOWN && s.message <= WM_SYSKEYUP) keys.push_back(s.message);
  }
  EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYDOWN,
                                     WM_SYSKEYUP}));
}

TEST_F(InputTest, CloseButtonAndAltF4CloseTheWindowAndEndTheLoop) {
  for (bool altF4 : {false, true}) {
    SCOPED_TRACE(altF4 ? "alt+f4" : "close button");
    PlatformStop();
    SetUp();
    HWND hwnd = makeWindow(false);
    bool more = true;
    // Input that never ends: only the close itself may end the loop.
    backend.setSource([&](BackendEvent* e) {
      if (more) {
        more = false;
        if (altF4) {
          key(VK_F4, BackendAlt, native(hwnd));
        } else {
          closeButton(hwnd);
        }
        return true;
      }
      e->type = BackendEvent::MouseMove;
      e->window = 12345;
      return true;
    });
    EXPECT_EQ(runLoop(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(backend.windows().empty());
  }
}

TEST_F(InputTest, WhenInputEndsEveryWindowIsClosedTopmostFirst) {
  HWND first = makeWindow(false);
  HWND second = makeWindow(true);
  SeenMessages().clear();
  runLoop();   // the first window destroyed ends this loop (its WM_DESTROY posts the quit)
  EXPECT_TRUE(IsWindow(first));
  runLoop();
  std::vector<HWND> closed;
  for (const Seen& s : SeenMessages()) {
    if (s.message == WM_CLOSE) closed.push_back(s.hwnd);
  }
  EXPECT_EQ(closed, (std::vector<HWND>{second, first}));
}

TEST_F(InputTest, TheClassCursorIsShownOverTheClientAreaAndTheArrowOverTheMenuBar) {
  HWND hwnd = makeWindow(true);
  HCURSOR own = LoadCursor(instance, MAKEINTRESOURCE(1));
  ASSERT_TRUE(own);
  EXPECT_TRUE(LoadCursor(HINSTANCE(), IDC_ARROW));
  EXPECT_FALSE(LoadCursor(instance, MAKEINTRESOURCE(2)));
  SetCursor(own);
  EXPECT_FALSE(backend.cursorIsArrow());
  BackendEvent move;
  move.type = BackendEvent::MouseMove;
  move.window = native(hwnd);
  move.x = 5;
  move.y = 5;   // the menu bar
  backend.push(move);
  runLoop();
  EXPECT_TRUE(backend.cursorIsArrow());
}
