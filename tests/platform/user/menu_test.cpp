// The menu bar: choosing items with the mouse at the points PlatformMenuItemPoints gives, and with the
// keyboard (Alt, F10, arrows, Enter, Escape, mnemonics); the popup's pixels are restored when it closes.
#include <functional>

#include "user_test_support.h"

// Drives the menu bar with queued clicks and keys, and checks which command reaches the window and
// whether the window gets the mouse back. The using lines make click and key public so that the
// lambdas in the keyboard table can call them on the fixture. Mouse tests ask
// PlatformMenuItemPoints where to click, while keyboard tests replay one lambda per case on a
// freshly started platform.
class MenuTest : public UserTest {
 public:
  using UserTest::click;
  using UserTest::key;
  // Passes only the key and leaves the modifiers and the window to key()'s defaults.
  void alone(WORD vk) { key(vk); }
  HWND hwnd;
};

namespace {

struct KeyCase {
  const char* name;
  std::function<void(MenuTest&)> keys;
  std::vector<UINT> commands;
};

// Tells whether a click got through to the window; one the menu swallows leaves no WM_LBUTTONDOWN
// in the record.
bool SawLeftButtonDown() {
  for (const Seen& s : SeenMessages()) {
    if (s.message == WM_LBUTTONDOWN) return true;
  }
  return false;
}

}  // namespace


TEST_F(MenuTest, AnItemClickedWithTheMouseIsPostedAsItsCommand) {
  hwnd = makeWindow(true);
  POINT bar, item;
  ASSERT_TRUE(PlatformMenuItemPoints(hwnd, "File", "Open", &bar, &item));
  // Points are in client coordinates, so the bar lies above 0 and the popup's item below it.
  EXPECT_LT(bar.y, 0);
  EXPECT_GT(item.y, 0);
  // An item is found by its label without the '&' and without the shortcut text after the tab.
  EXPECT_FALSE(PlatformMenuItemPoints(hwnd, "File", "Open\tCtrl+O", nullptr, nullptr));
  EXPECT_FALSE(PlatformMenuItemPoints(hwnd, "Edit", "Open", nullptr, nullptr));

  BackendWindow w = native(hwnd);
  int top = clientTop(hwnd);
  std::vector<uint32_t> before, open, after;
  int stage = 0;
  // The platform asks the source for more once it has handled the queued input, so each stage sees
  // the result of the click before it: closed, popup open, closed again.
  backend.setSource([&](BackendEvent*) {
    switch (stage++) {
      case 0:
        before = backend.pixels(w);
        click(hwnd, bar.x, bar.y);
        return true;
      case 1:
        open = backend.pixels(w);
        click(hwnd, item.x, item.y);
        return true;
      case 2:
        after = backend.pixels(w);
        return false;
      default:
        return false;
    }
  });
  SeenMessages().clear();
  runLoop();
  EXPECT_EQ(commands(), std::vector<UINT>{kCmdOpen});
  for (const Seen& s : SeenMessages()) {
    if (s.message == WM_COMMAND) {
      EXPECT_EQ(s.lParam, 0);
    }
    EXPECT_NE(s.message, WM_LBUTTONDOWN);   // the clicks went to the menu, not to the window
  }
  // Exactly three calls: two that queued clicks and the one that ended the input.
  ASSERT_EQ(stage, 3);
  // Adding top turns the client y into a row of the native window, which is 200 pixels wide.
  size_t at = size_t(item.y + top) * 200 + size_t(item.x);
  // RGB(200, 0, 0) reads back as 0xC80000, since 200 is 0xC8.
  EXPECT_EQ(before[at], 0xC80000u);   // the class brush
  EXPECT_NE(open[at], 0xC80000u);     // the popup
  EXPECT_EQ(after, before);           // restored pixel for pixel
}

TEST_F(MenuTest, AClickOutsideThePopupClosesItWithoutACommand) {
  hwnd = makeWindow(true);
  POINT bar, item;
  ASSERT_TRUE(PlatformMenuItemPoints(hwnd, "Help", "About Test...", &bar, &item));
  click(hwnd, bar.x, bar.y);
  click(hwnd, 190, 90);   // swallowed: it closes the menu
  click(hwnd, 190, 90);
  SeenMessages().clear();
  runLoop();
  EXPECT_TRUE(commands().empty());
  int downs = 0;
  for (const Seen& s : SeenMessages()) downs += s.message == WM_LBUTTONDOWN;
  // Of the three clicks, the first opens the popup and the second closes it, so only the third
  // reaches the window.
  EXPECT_EQ(downs, 1);
}

TEST_F(MenuTest, TheKeyboardReachesEveryItem) {
  const KeyCase cases[] = {
      {"alt alone, right, enter, enter",
       [](MenuTest& t) {
         // A press and release of Alt with no key between them selects the bar; Right then moves
         // from File to Help, the first Enter opens it and the second picks its only item.
         t.key(VK_MENU, BackendAlt);
         t.alone(VK_RIGHT);
         t.alone(VK_RETURN);
         t.alone(VK_RETURN);
       },
       {kCmdAbout}},
      {"f10, down, down, enter",
       [](MenuTest& t) {
         t.alone(VK_F10);
         // The first Down opens File with Open selected, the second moves on to Exit.
         t.alone(VK_DOWN);
         t.alone(VK_DOWN);
         t.alone(VK_RETURN);
       },
       {kCmdExit}},
      {"alt+f, enter", [](MenuTest& t) { t.key('F', BackendAlt), t.alone(VK_RETURN); }, {kCmdOpen}},
      {"alt+f, x", [](MenuTest& t) { t.key('F', BackendAlt), t.alone('X'); }, {kCmdExit}},
      {"alt+f, up, enter",
       [](MenuTest& t) { t.key('F', BackendAlt), t.alone(VK_UP), t.alone(VK_RETURN); },
       {kCmdExit}},
      {"alt+h, left, enter",
       [](MenuTest& t) { t.key('H', BackendAlt), t.alone(VK_LEFT), t.alone(VK_RETURN); },
       {kCmdOpen}},
      {"f10, h", [](MenuTest& t) { t.alone(VK_F10), t.alone('H'), t.alone(VK_RETURN); }, {kCmdAbout}},
      {"f10, escape", [](MenuTest& t) { t.alone(VK_F10), t.alone(VK_ESCAPE); }, {}},
      {"alt+f, escape", [](MenuTest& t) { t.key('F', BackendAlt), t.alone(VK_ESCAPE); }, {}},
      {"alt+q (no such mnemonic)", [](MenuTest& t) { t.key('Q', BackendAlt), t.alone(VK_RETURN); }, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformStop();
    SetUp();
    hwnd = makeWindow(true);
    c.keys(*this);
    click(hwnd, 10, 10);   // once the menu is left, the window takes the mouse again
    // The keys and the click are only queued so far, so this drops the messages of creating the
    // window and none of theirs.
    SeenMessages().clear();
    runLoop();
    EXPECT_EQ(commands(), c.commands);
    EXPECT_TRUE(SawLeftButtonDown());
  }
}
