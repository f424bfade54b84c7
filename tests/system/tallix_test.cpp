// The real program in a real X server: clicked and typed at with xdotool, its clipboard read and written
// with xclip, its windows captured and compared pixel by pixel with what tallix-headless shows after the
// same input, at scale 1 and 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "harness.h"
#include "tallix_fixture.h"
#include "window_manager.h"

namespace {

class TallixAtScale : public TallixTest, public ::testing::WithParamInterface<int> {};

TEST_P(TallixAtScale, ShowsWhatTheDriverShowsAfterTheSameClicks) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam()));
  int w, h, x, y;
  ASSERT_TRUE(display_.geometry(main_, &x, &y, &w, &h));
  EXPECT_EQ(w, layout_->pictureWidth * GetParam());
  EXPECT_EQ(h, layout_->pictureHeight * GetParam());
  expectShows(main_, reference(""));

  std::string script;
  for (int keyCode : {117, 104, 124, 105}) {   // 3 ENTER 4 +
    press(keyCode);
    script += pressLine(keyCode);
  }
  expectShows(main_, reference(script));
}

TEST_P(TallixAtScale, TheHelpMenuOpensTheAboutBoxOverItsOwnerAndEnterClosesIt) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam()));
  click(layout_->helpBar);
  click(layout_->helpAbout);
  unsigned long about = display_.waitWindow("About Tallix...");
  ASSERT_NE(about, 0u);
  EXPECT_EQ(display_.transientFor(about), main_);
  // At the template's (85, 58) dialog units from the client area, below the menu bar: (148, 116)
  // pixels; kept on the 1024 x 768 screen where the larger scale would push it past the bottom.
  int mx, my, mw, mh, ax, ay, aw, ah;
  ASSERT_TRUE(display_.geometry(main_, &mx, &my, &mw, &mh));
  ASSERT_TRUE(display_.geometry(about, &ax, &ay, &aw, &ah));
  const int scale = GetParam();
  EXPECT_EQ(ax, std::min(mx + (layout_->clientX + 148) * scale, 1024 - aw));
  EXPECT_EQ(ay, std::min(my + (layout_->clientY + 116) * scale, 768 - ah));
  ASSERT_TRUE(display_.stableCapture(about));
  expectShows(about, reference("menu Help About Tallix...\n"));

  key("Return");
  EXPECT_TRUE(WaitFor([&] { return display_.findWindow("About Tallix...") == 0; }));
  // The main window takes input again: a key click and a copy.
  press(117);
  key("ctrl+Insert");
  EXPECT_EQ(readClipboard(), "3");
}

INSTANTIATE_TEST_SUITE_P(Scales, TallixAtScale, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// A scale too large for the screen (8 × 398 pixels on a 1024-pixel screen) gives way to the largest that
// fits, with one line saying so.
TEST_F(TallixTest, AScaleTooLargeForTheScreenIsCutToTheLargestThatFits) {
  ASSERT_NO_FATAL_FAILURE(start(8));
  int x, y, w, h;
  ASSERT_TRUE(display_.geometry(main_, &x, &y, &w, &h));
  EXPECT_EQ(w, layout_->pictureWidth * 2);
  EXPECT_EQ(h, layout_->pictureHeight * 2);
  display_.sendDeleteWindow(main_);
  ASSERT_EQ(program_->wait(5s), std::optional<int>(0));
  EXPECT_EQ(program_->err(), "TALLIX_SCALE=8 does not fit the screen's usable area of 1024 x 768 pixels: using scale 2\n");
}

// A screen narrower than the window even at scale 1 (398 pixels on 320): the window keeps its top-left
// corner, with the caption and the menu bar, on the screen, and one line says what did not fit.
class TallixOnATinyScreen : public TallixTest {
 protected:
  TallixOnATinyScreen() : TallixTest("320x240x24") {}
};

TEST_F(TallixOnATinyScreen, KeepsTheWindowsTopLeftCornerOnTheScreenAndSaysSo) {
  struct Case {
    int scale;
    const char* line;
  } cases[] = {
      {1, "TALLIX_SCALE=1 does not fit the screen's usable area of 320 x 240 pixels: its top-left corner kept on "
          "the screen\n"},
      {3, "TALLIX_SCALE=3 does not fit the screen's usable area of 320 x 240 pixels: using scale 1, its top-left "
          "corner on the screen\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ASSERT_NO_FATAL_FAILURE(start(c.scale));
    scale_ = 1;
    int x, y, w, h;
    ASSERT_TRUE(display_.geometry(main_, &x, &y, &w, &h));
    // Too wide, at the left edge; high enough, centred.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, layout_->pictureWidth);
    EXPECT_EQ(h, layout_->pictureHeight);
    EXPECT_EQ(y, (240 - h) / 2);
    // What lies on the screen is what the driver shows, and a key there (4) works.
    press(124);
    std::optional<Picture> wanted = reference(pressLine(124)), shown = display_.capture(main_);
    ASSERT_TRUE(wanted && shown);
    ASSERT_EQ(shown->width, 320);
    ASSERT_EQ(shown->height, h);
    for (int row = 0; row < h; ++row)
      ASSERT_TRUE(std::equal(shown->pixels.begin() + row * 320, shown->pixels.begin() + (row + 1) * 320,
                             wanted->pixels.begin() + row * wanted->width))
          << "row " << row;
    display_.sendDeleteWindow(main_);
    ASSERT_EQ(program_->wait(5s), std::optional<int>(0));
    EXPECT_EQ(program_->err(), c.line);
  }
}

// A screen of 8 bits a pixel, on which SDL finds no framebuffer format: the window shows the same
// picture all the same, in the screen's colormap.
class TallixOnAnEightBitScreen : public TallixTest {
 protected:
  TallixOnAnEightBitScreen() : TallixTest("1280x800x8") {}
};

TEST_F(TallixOnAnEightBitScreen, ShowsWhatTheDriverShows) {
  ASSERT_NO_FATAL_FAILURE(start());
  // Each pixel as near its colour as 8 bits allow: the screen's TrueColor visual has 3 bits of red and
  // green and 2 of blue, so half a step of those.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
      const int difference = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      if (difference > (shift == 0 ? 0x2B : 0x13)) return false;
    }
    return true;
  };
  for (const std::string& script : {std::string(), pressLine(117)}) {
    if (!script.empty()) press(117);
    std::optional<Picture> wanted = reference(script), shown = display_.stableCapture(main_);
    ASSERT_TRUE(wanted && shown);
    ASSERT_EQ(shown->width, wanted->width);
    ASSERT_EQ(shown->height, wanted->height);
    EXPECT_TRUE(std::equal(shown->pixels.begin(), shown->pixels.end(), wanted->pixels.begin(), near))
        << Difference(*shown, *wanted);
  }
  EXPECT_EQ(program_->err(), "");
}

TEST_F(TallixTest, CtrlInsertCopiesTheDisplayForOtherPrograms) {
  ASSERT_NO_FATAL_FAILURE(start());
  for (int keyCode : {117, 104, 124, 105}) press(keyCode);
  key("ctrl+Insert");
  EXPECT_EQ(readClipboard("clipboard"), "7.0000");
  EXPECT_EQ(readClipboard("primary"), "7.0000");
  // Still there a while later: the program keeps serving it.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(readClipboard("clipboard"), "7.0000");
}

TEST_F(TallixTest, PastesAnotherProgramsTextThroughTheEditMenu) {
  ASSERT_NO_FATAL_FAILURE(start());
  Child owner({"xclip", "-i", "-quiet", "-selection", "clipboard"}, display_.env(), "123.5", false);
  ASSERT_TRUE(WaitFor([&] { return readClipboard() == "123.5"; }));
  click(layout_->editBar);
  click(layout_->editPaste);
  expectShows(main_, reference("clipboard-set 123.5\nmenu Edit Paste\n"));
  // The pasted number is X now: copying it back gives it in the display format.
  key("ctrl+Insert");
  EXPECT_EQ(readClipboard(), "123.5000");
}

TEST_F(TallixTest, ShiftInsertPastesAnotherProgramsTextAndLeavesItThere) {
  ASSERT_NO_FATAL_FAILURE(start());
  Child owner({"xclip", "-i", "-quiet", "-selection", "clipboard"}, display_.env(), "42", false);
  ASSERT_TRUE(WaitFor([&] { return readClipboard() == "42"; }));
  key("shift+Insert");
  expectShows(main_, reference("clipboard-set 42\nkey shift+insert\n"));
  EXPECT_EQ(readClipboard(), "42");
}

// Alt+Tab to another program and back, as xdotool moves the focus: the menu bar left in keyboard mode
// would swallow the first click on the keypad.
TEST_F(TallixTest, GoingToAnotherProgramAndBackEndsTheMenuSoTheNextClickCounts) {
  ASSERT_NO_FATAL_FAILURE(start());
  if (FindTool("xlogo").empty()) FAIL() << "xlogo is not installed (scripts/deps installs x11-apps)";
  key("F10");
  Child other({"xlogo"}, display_.env());
  unsigned long logo = display_.waitWindow("xlogo");
  ASSERT_NE(logo, 0u);
  for (unsigned long window : {logo, main_}) {
    RunResult r = RunCommand({"xdotool", "windowfocus", "--sync", std::to_string(window)}, display_.env());
    ASSERT_EQ(r.status, 0) << r.err;
    // Longer than the desktop library waits before it believes a focus change.
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(WaitIdle(program_->pid()));
  }
  press(125);
  expectShows(main_, reference(pressLine(125)));
}

TEST_F(TallixTest, AClickRightOfTheLastColumnOpensKeyHit2) {
  ASSERT_NO_FATAL_FAILURE(start());
  click({390, 100});
  unsigned long box = display_.waitWindow("KeyHit 2");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(display_.transientFor(box), main_);
  key("Return");
  EXPECT_TRUE(WaitFor([&] { return display_.findWindow("KeyHit 2") == 0; }));
  EXPECT_TRUE(program_->running());
  expectShows(main_, reference("click 390 100\nkey enter\n"));
}

TEST_F(TallixTest, ClosingTheWindowEndsTheProgramWithStatus0) {
  struct Case {
    const char* how;
    std::function<void()> close;
  } cases[] = {
      {"the close button", [this] { display_.sendDeleteWindow(main_); }},
      {"Alt+F4", [this] { RunCommand({"xdotool", "key", "--clearmodifiers", "alt+F4"}, display_.env()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(start());
    c.close();
    EXPECT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
    EXPECT_EQ(display_.findWindow("Tallix"), 0u);
  }
}

// Typed keys on the real window: the desktop's characters reach the same keys as the driver's, and the
// window shows what the driver shows after the same keys.
TEST_F(TallixTest, TypedKeysPressTheKeypadWithKeyboardEntryOn) {
  ASSERT_NO_FATAL_FAILURE(start(1, {"--keyboard"}));
  type("12.5");
  key("Return");
  type("4*3");
  key("BackSpace");
  type("2^nf8s");
  press(111);   // HEX has no key of its own on the keyboard
  type("AB");
  expectShows(main_, reference("type 12.5\nkey enter\ntype 4*3\nkey backspace\ntype 2^nf8s\npress 111\ntype AB\n",
                               {"--keyboard"}));
}

TEST_F(TallixTest, TypedKeysDoNothingWithoutKeyboardEntry) {
  ASSERT_NO_FATAL_FAILURE(start(1, {}, {{"TALLIX_KEYBOARD", std::nullopt}}));
  type("12.5+3^nfs");
  key("Return");
  key("BackSpace");
  expectShows(main_, reference(""));
}

// The stack kept between runs of the desktop program: closed, started again, it shows what it showed.
TEST_F(TallixTest, KeepsTheStateBetweenRunsWithTheOption) {
  EnvChanges env = {{"XDG_STATE_HOME", temp_ + "/state"}, {"TALLIX_KEEP_STATE", "1"}};
  ASSERT_NO_FATAL_FAILURE(start(1, {}, env));
  std::string script;
  for (int keyCode : {117, 104, 124, 105, 100, 133}) {   // 3 ENTER 4 +, then f RAD
    press(keyCode);
    script += pressLine(keyCode);
  }
  display_.sendDeleteWindow(main_);
  ASSERT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
  EXPECT_TRUE(std::filesystem::is_regular_file(temp_ + "/state/tallix/state"));

  ASSERT_NO_FATAL_FAILURE(start(1, {}, env));
  expectShows(main_, reference(script));
  EXPECT_EQ(program_->err(), "");
}

// Two instances on one display. The second takes the first one's objects over and shows the same window
// with its own state; raised over it, the first shows its own; closed, the first uncovers the second,
// which paints its background again with the brush the first one made. The last one out leaves no
// registry entry behind.
TEST_F(TallixTest, ASecondInstanceOnTheSameDisplayUsesTheFirstOnesObjects) {
  ASSERT_NO_FATAL_FAILURE(start(1));
  press(117);   // 3
  const unsigned long first = main_;

  EnvChanges secondEnv = display_.env();
  secondEnv["TALLIX_SCALE"] = "1";
  secondEnv["XDG_RUNTIME_DIR"] = runtime_;
  Child second({TALLIX_EXE}, secondEnv);
  const unsigned long window = display_.waitWindow("Tallix", 10s, first);
  ASSERT_NE(window, 0u) << second.err();
  ASSERT_TRUE(WaitIdle(second.pid()));
  expectShows(window, reference(""));
  ClientPoint four = layout_->keyCentre(124);
  RunResult r = RunCommand({"xdotool", "mousemove", "--window", std::to_string(window),
                            std::to_string(layout_->clientX + four.x), std::to_string(layout_->clientY + four.y),
                            "click", "1"},
                           display_.env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(WaitIdle(second.pid()));
  expectShows(window, reference(pressLine(124)));

  ASSERT_EQ(RunCommand({"xdotool", "windowraise", std::to_string(first)}, display_.env()).status, 0);
  expectShows(first, reference(pressLine(117)));

  display_.sendDeleteWindow(first);
  ASSERT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
  expectShows(window, reference(pressLine(124)));

  display_.sendDeleteWindow(window);
  EXPECT_EQ(second.wait(5s), std::optional<int>(0)) << second.err();
  EXPECT_EQ(second.err(), "");
  EXPECT_TRUE(std::filesystem::is_empty(runtime_ + "/tallix"));
}

// The same under openbox, for what a window manager decides.
class TallixUnderOpenbox : public TallixTest {
 protected:
  void SetUp() override {
    TallixTest::SetUp();
    if (HasFatalFailure()) return;
    manager_ = std::make_unique<WindowManager>(display_);
    if (!manager_->ok()) FAIL() << manager_->error();
  }
  // The window manager's _NET_WM_ALLOWED_ACTIONS for the window, once it has set them.
  std::vector<std::string> allowedActions(unsigned long window) {
    std::vector<std::string> actions;
    WaitFor([&] { return !(actions = display_.atoms(window, "_NET_WM_ALLOWED_ACTIONS")).empty(); }, 5s);
    return actions;
  }
  static bool Has(const std::vector<std::string>& actions, const char* action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  }
  std::unique_ptr<WindowManager> manager_;
};

// Neither the main window nor the About box nor the message box can be maximised or resized; the main
// window can be minimised. (Openbox reads the Motif hints' functions only for resizing and moving, so it
// still offers to minimise a dialog; the hints themselves are checked in the backend's tests.) The About
// box's frame lands at the template's place, (148, 116) pixels from the main window's client area below
// the menu bar.
TEST_F(TallixUnderOpenbox, FramesOfferOnlyWhatEachWindowCanDoAndTheAboutBoxLandsInPlace) {
  ASSERT_NO_FATAL_FAILURE(start());
  std::vector<std::string> main = allowedActions(main_);
  ASSERT_FALSE(main.empty()) << "openbox set no allowed actions";
  EXPECT_TRUE(Has(main, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(Has(main, "_NET_WM_ACTION_CLOSE"));
  for (const char* absent : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_FALSE(Has(main, absent)) << absent;

  click(layout_->helpBar);
  click(layout_->helpAbout);
  unsigned long about = display_.waitWindow("About Tallix...");
  ASSERT_NE(about, 0u);
  std::vector<std::string> actions = allowedActions(about);
  EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
  for (const char* absent : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_FALSE(Has(actions, absent)) << absent;
  std::vector<unsigned long> frame = display_.cardinals(about, "_NET_FRAME_EXTENTS");   // left, right, top, bottom
  ASSERT_EQ(frame.size(), 4u);
  int mx, my, mw, mh, ax, ay, aw, ah;
  ASSERT_TRUE(display_.geometry(main_, &mx, &my, &mw, &mh));
  ASSERT_TRUE(display_.geometry(about, &ax, &ay, &aw, &ah));
  EXPECT_EQ(ax - int(frame[0]), mx + layout_->clientX + 148);
  EXPECT_EQ(ay - int(frame[2]), my + layout_->clientY + 116);
  key("Return");
  ASSERT_TRUE(WaitFor([&] { return display_.findWindow("About Tallix...") == 0; }));

  click({390, 100});
  unsigned long box = display_.waitWindow("KeyHit 2");
  ASSERT_NE(box, 0u);
  actions = allowedActions(box);
  EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
  for (const char* absent : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_FALSE(Has(actions, absent)) << absent;
  key("Return");
}

// Alt+Tab to another program and back, through the window manager, with the menu bar in keyboard mode.
TEST_F(TallixUnderOpenbox, AltTabAwayAndBackEndsTheMenuSoTheNextClickCounts) {
  ASSERT_NO_FATAL_FAILURE(start());
  if (FindTool("xlogo").empty()) FAIL() << "xlogo is not installed (scripts/deps installs x11-apps)";
  Child other({"xlogo"}, display_.env());
  ASSERT_NE(display_.waitWindow("xlogo"), 0u);
  RunResult r = RunCommand({"xdotool", "windowactivate", "--sync", std::to_string(main_)}, display_.env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(WaitIdle(program_->pid()));
  key("F10");
  for (int i = 0; i < 2; ++i) {
    key("alt+Tab");
    std::this_thread::sleep_for(400ms);   // longer than the desktop library waits before it believes a focus change
    ASSERT_TRUE(WaitIdle(program_->pid()));
  }
  press(125);
  expectShows(main_, reference(pressLine(125)));
}

class TallixUnderAWindowManager : public TallixTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TallixTest::SetUp();
    if (HasFatalFailure()) return;
    manager_ = std::make_unique<WindowManager>(display_, GetParam());
    if (!manager_->ok()) FAIL() << manager_->error();
  }
  std::unique_ptr<WindowManager> manager_;
};

// A click on the calculator while the About box is open activates the box, as the window manager is
// asked to activate the calculator: the keys that close the box then close it.
TEST_P(TallixUnderAWindowManager, AClickOnTheOwnerOfTheAboutBoxActivatesTheBox) {
  ASSERT_NO_FATAL_FAILURE(start());
  for (const char* closing : {"Return", "Escape", "alt+F4"}) {
    SCOPED_TRACE(closing);
    click(layout_->helpBar);
    click(layout_->helpAbout);
    unsigned long about = display_.waitWindow("About Tallix...");
    ASSERT_NE(about, 0u);
    ASSERT_TRUE(settled());
    click({100, 30});   // the display panel, clear of the box
    key(closing);
    EXPECT_TRUE(WaitFor([&] { return display_.findWindow("About Tallix...") == 0; }, 3s));
    if (display_.findWindow("About Tallix...") != 0) return;
  }
  // And the calculator takes the keyboard again.
  press(117);
  key("ctrl+Insert");
  EXPECT_EQ(readClipboard(), "3") << program_->outSoFar() << program_->err();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TallixUnderAWindowManager, ::testing::Values("openbox", "icewm", "fluxbox"),
                         [](const auto& info) { return std::string(info.param); });

// A Wayland compositor without an input seat (weston's headless one): SDL2 would crash on starting its
// Wayland driver there, so the program says so and uses X11 where there is one, else ends with status 1.
TEST(TallixOnACompositorWithoutASeat, SaysSoAndUsesX11OrEnds) {
  const std::string weston = FindTool("weston");
  if (weston.empty()) GTEST_SKIP() << "weston is not installed (scripts/deps --test installs it)";
  char pattern[] = "/tmp/tallix-wayland-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string runtime = pattern, socket = "tallix-test";
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  EnvChanges env{{"XDG_RUNTIME_DIR", runtime}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  {
    Child compositor({weston, "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"}, env);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(runtime + "/" + socket + ".lock"); }, 10s))
        << compositor.err();
    env["WAYLAND_DISPLAY"] = socket;
    env["SDL_VIDEODRIVER"] = "wayland";
    RunResult alone = RunCommand({TALLIX_EXE}, env);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err.substr(0, alone.err.find(';')),
              "tallix: the Wayland compositor \"" + socket + "\" has no input seat");
    EXPECT_EQ(std::count(alone.err.begin(), alone.err.end(), '\n'), 1) << alone.err;

    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    env["DISPLAY"] = display.name();
    env["TALLIX_SCALE"] = "1";
    Child program({TALLIX_EXE}, env);
    unsigned long main = display.waitWindow("Tallix");
    EXPECT_NE(main, 0u) << program.err();
    display.sendDeleteWindow(main);
    EXPECT_EQ(program.wait(5s), std::optional<int>(0));
    EXPECT_EQ(program.err(), "tallix: the Wayland compositor \"" + socket + "\" has no input seat: using X11 on \"" +
                                 display.name() + "\"\n");
  }
  std::filesystem::remove_all(runtime);
}

// The state file's X, as the number it holds; nullopt when there is none.
std::optional<double> KeptX(const std::string& path) {
  std::ifstream in(path);
  std::string key, bits;
  while (in >> key >> bits)
    if (key == "X") return std::bit_cast<double>(std::stoull(bits, nullptr, 16));
  return std::nullopt;
}

unsigned long PeakKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

// On a Wayland compositor (weston nested in an X server, whose keyboard is its seat's) Paste takes
// another program's text, at most its first 4096 bytes of a huge one (SDL's own clipboard would read it
// all), and our own copied text, which SDL could serve only from the event loop the read holds up. The
// pasted number is read back from the state the program keeps when it ends.
TEST(TallixOnWayland, PasteTakesTextsBoundedAndItsOwn) {
  const std::string weston = FindTool("weston"), copy = FindTool("wl-copy"), paste = FindTool("wl-paste");
  if (weston.empty() || copy.empty()) GTEST_SKIP() << "weston or wl-copy is not installed (scripts/deps --test)";
  VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  char pattern[] = "/tmp/tallix-wayland-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string runtime = pattern, socket = "tallix-test";
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  EnvChanges env{{"XDG_RUNTIME_DIR", runtime}, {"DISPLAY", display.name()}, {"WAYLAND_DISPLAY", std::nullopt}};
  {
    Child compositor({weston, "--backend=x11-backend.so", "--socket=" + socket, "--width=640", "--height=480",
                      "--idle-time=0"},
                     env);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(runtime + "/" + socket + ".lock"); }, 10s))
        << compositor.err();
    env["WAYLAND_DISPLAY"] = socket;
    env["SDL_VIDEODRIVER"] = "wayland";
    env["XDG_STATE_HOME"] = runtime + "/state";
    env["TALLIX_SCALE"] = "1";
    // Under the sanitizers: SDL2's Wayland driver, libdecor and the EGL driver SDL loads leave hundreds of
    // allocations behind at exit, none of them ours; every error but a leak still ends the program.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env["ASAN_OPTIONS"] = std::string(asan) + ":detect_leaks=0";
    const auto key = [&](const std::string& keys) {
      RunResult r = RunCommand({"xdotool", "key", "--delay", "40", keys}, env);
      ASSERT_EQ(r.status, 0) << r.err;
    };
    const auto offer = [&](const std::string& text) {
      RunResult r = RunCommand({copy}, env, 30s, text);
      ASSERT_EQ(r.status, 0) << r.err;
    };
    // Runs the program through `steps` and ends it as a close does; X as it kept it.
    const auto run = [&](const std::function<void(pid_t)>& steps) -> std::optional<double> {
      std::filesystem::remove_all(runtime + "/state");
      Child program({TALLIX_EXE, "--keyboard", "--keep-state"}, env);
      // Up and waiting; weston gives a new window the keyboard.
      std::this_thread::sleep_for(300ms);
      EXPECT_TRUE(WaitIdle(program.pid())) << program.err();
      steps(program.pid());
      EXPECT_TRUE(WaitIdle(program.pid()));
      ::kill(program.pid(), SIGTERM);
      EXPECT_EQ(program.wait(5s), std::optional<int>(0)) << program.err();
      return KeptX(runtime + "/state/tallix/state");
    };

    offer("123.5");
    EXPECT_EQ(run([&](pid_t) { key("shift+Insert"); }), std::optional<double>(123.5));

    // 64 MB: only the first 4096 bytes are read, which are no number, and the next key counts.
    offer("42" + std::string(64 << 20, ' '));
    EXPECT_EQ(run([&](pid_t pid) {
                const unsigned long before = PeakKilobytes(pid);
                key("shift+Insert");
                ASSERT_TRUE(WaitIdle(pid));
                EXPECT_LT(PeakKilobytes(pid), before + 8192);
                key("9");
              }),
              std::optional<double>(9));

    EXPECT_EQ(run([&](pid_t) {
                key("7");
                key("ctrl+Insert");
                if (!paste.empty()) EXPECT_EQ(RunCommand({paste, "-n"}, env).out, "7");
                key("8");
                key("shift+Insert");
              }),
              std::optional<double>(7));
  }
  std::filesystem::remove_all(runtime);
}

TEST(TallixWithoutDisplay, SaysSoInOneLineAndFails) {
  RunResult r = RunCommand({TALLIX_EXE},
                    {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("tallix: no display found (DISPLAY is not set); without a desktop, drive the same "
                               "calculator with tallix-headless, or run the window in a virtual X server: xvfb-run ") +
                       TALLIX_EXE + " (Debian packages xvfb and xauth)\n");
}

}  // namespace
