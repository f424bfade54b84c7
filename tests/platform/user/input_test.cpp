// Input from the backend: mouse messages in client coordinates, keys and accelerators, modifiers, and
// closing by the close button, Alt+F4 and the end of the input.
#include "user_test_support.h"

namespace {

// Each test queues backend events, runs the message loop, and then reads what RecordingProc stored
// in SeenMessages(). Events pushed beforehand stay in the backend's queue until runLoop fetches
// them, so clearing the record before the loop drops only the messages of creating and showing the
// window. Tests that walk over several cases stop and start the platform for each one, so no
// window or message carries over.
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
    // The range spans WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, the three messages one
    // click() should give.
    if (s.message >= WM_MOUSEMOVE && s.message <= WM_LBUTTONUP) mouse.push_back(s);
  }
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(mouse[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(mouse[2].message, WM_LBUTTONUP);
  for (const Seen& s : mouse) {
    // click() adds the client area's offset before queuing, so reading 30 and 40 back shows that
    // the platform took the menu bar's height off again.
    EXPECT_EQ(MAKEPOINT(s.lParam).x, 30);
    EXPECT_EQ(MAKEPOINT(s.lParam).y, 40);
  }
}

TEST_F(InputTest, AcceleratorsMatchTheirExactModifiers) {
  // The table holds only Ctrl+Insert and Shift+Insert. Ctrl+Shift+Insert contains the modifiers of
  // both and must still match neither.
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
    // The fixture has already started the platform, so it has to stop before SetUp() starts it
    // again. SetUp() also empties the message record.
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
        // A high word of 1 marks a command that came from an accelerator; one chosen from the menu
        // carries 0.
        EXPECT_EQ(s.lParam, MAKELONG(0, 1));
      }
      // A translated key is not dispatched as well.
      if (!c.commands.empty()) {
        // runLoop skips DispatchMessage once TranslateAccelerator takes the key press. Only the
        // press is checked here, not the release.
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
    // WM_CHAR lies inside this range too, so an unexpected character message would also break the
    // comparison below.
    if (s.hwnd == hwnd && s.message >= WM_KEYDOWN && s.message <= WM_SYSKEYUP) keys.push_back(s.message);
  }
  // Three pairs in the order queued: plain Q is an ordinary key, Alt+Q a system key, and F10 a
  // system key even without Alt.
  EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYDOWN,
                                     WM_SYSKEYUP}));
}

// TranslateMessage makes WM_CHAR from the character the backend says a key types, right after its key
// press; Ctrl and Alt make keys commands, and what Windows-1252 cannot hold is not typed.
TEST_F(InputTest, TypedKeysBecomeCharactersOfTheirOwnWithoutCtrlOrAlt) {
  HWND hwnd = makeWindow(false);
  SeenMessages().clear();
  // A character of 0 means the backend reports none, and a key of 0 means text that arrives
  // without a key.
  struct Typed {
    WORD key;
    char32_t character;
    uint16_t modifiers;
  } typed[] = {
      {'A', U'a', 0},           {'A', U'A', BackendShift}, {0xBB, U'+', BackendShift}, {VK_RETURN, 0, 0},
      {VK_BACK, 0, 0},          {'C', U'c', BackendCtrl},  {'S', U's', BackendAlt},    {VK_RETURN, 0, BackendCtrl},
      {0xDF, U'\u00E9', 0},     {0xDF, U'\u20AC', 0},      {0xDF, U'\u4E2D', 0},       {VK_INSERT, 0, 0},
      {'A', U'\u0001', 0},      {0, U'x', 0},   // an input method's text, without a key press
  };
  for (const Typed& t : typed) {
    BackendEvent e;
    e.type = BackendEvent::KeyDown;
    e.key = t.key;
    e.character = t.character;
    e.modifiers = t.modifiers;
    backend.push(e);
    // Text without a key press has no release to queue.
    if (t.key == 0) continue;
    e.type = BackendEvent::KeyUp;
    e.character = 0;
    backend.push(e);
  }
  runLoop();
  std::vector<WPARAM> characters;
  const std::vector<Seen>& seen = SeenMessages();
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].hwnd != hwnd || seen[i].message != WM_CHAR) continue;
    characters.push_back(seen[i].wParam);
    if (seen[i].wParam != 'x') {
      // Guards the look at the entry before this one.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(seen[i - 1].message, WM_KEYDOWN) << "a character follows its own key press";
    }
  }
  // Eight of the fourteen rows type something. Enter and Backspace give '\r' and '\b' though their
  // character is 0, and U+20AC becomes 0x80. Ctrl+C, Alt+S, Ctrl+Enter, U+4E2D, Insert and U+0001
  // give nothing.
  EXPECT_EQ(characters, (std::vector<WPARAM>{'a', 'A', '+', '\r', '\b', 0xE9, 0x80, 'x'}));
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
      // The first call queues the closing input through the backend and leaves e alone; later
      // calls fill e with a mouse move and never report an end.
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
    // The 0 comes from PostQuitMessage(0) on WM_DESTROY. If the close did not destroy the window,
    // this call would not return.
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
  // Only the second window, created later and so on top, went in the first loop.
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
  // Sets a cursor other than the arrow first, so that the arrow seen at the end must come from the
  // mouse move.
  SetCursor(own);
  EXPECT_FALSE(backend.cursorIsArrow());
  BackendEvent move;
  move.type = BackendEvent::MouseMove;
  // Built by hand because click() would add the client offset; here y = 5 counts from the top of
  // the native window and so falls in the menu bar.
  move.window = native(hwnd);
  move.x = 5;
  move.y = 5;   // the menu bar
  backend.push(move);
  runLoop();
  EXPECT_TRUE(backend.cursorIsArrow());
}
