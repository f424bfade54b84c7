// The SDL backend on its own in a real X server: windows, pictures at scale 1 and 2, input, exposure,
// icons, dialogs over their owner and the clipboard as other programs see it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "cursor_image.h"
#include "harness.h"
#include "sdl_backend.h"

namespace {

// Ends a wait for events that would otherwise block for ever when the backend loses one.
class Watchdog {
 public:
  explicit Watchdog(Millis limit) : thread_([this, limit] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, limit, [this] { return stop_; })) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool stop_ = false;
  std::thread thread_;
};

// A 40 × 30 picture in which every pixel differs from its neighbours, so that any shift, scale or channel
// mix-up shows.
Picture TestPattern() {
  Picture p;
  p.width = 40;
  p.height = 30;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | uint32_t((x + y) % 2 ? 0xC0 : 0x30));
  return p;
}

class SdlBackendTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!display_.ok()) FAIL() << display_.error();
    setenv("DISPLAY", display_.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("TALLIX_SCALE", std::to_string(GetParam()).c_str(), 1);
    std::string reason;
    sdl_ = SdlBackend::create(&reason);
    ASSERT_TRUE(sdl_) << reason;
    b_ = sdl_->table();
    ASSERT_EQ(sdl_->scale(), GetParam());
  }
  void TearDown() override {
    sdl_.reset();
    unsetenv("TALLIX_SCALE");
  }

  // Runs the backend's event loop, which serves the clipboard to other programs, until done() holds or
  // `limit` has passed. Returns done()'s last result.
  bool serveUntil(const std::function<bool()>& done, Millis limit = 20s) {
    int tick[2];
    if (pipe2(tick, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    b_->watchFd(b_->self, tick[0], true);
    std::atomic<bool> stop = false;
    std::thread ticker([&] {
      for (; !stop; std::this_thread::sleep_for(20ms)) (void)!write(tick[1], "t", 1);
    });
    const auto end = std::chrono::steady_clock::now() + limit;
    bool finished = false;
    BackendEvent event;
    while (!finished && std::chrono::steady_clock::now() < end && b_->waitEvent(b_->self, &event)) {
      if (event.type != BackendEvent::Readable || event.fd != tick[0]) continue;
      char bytes[64];
      while (read(tick[0], bytes, sizeof bytes) > 0) {
      }
      finished = done();
    }
    stop = true;
    ticker.join();
    b_->watchFd(b_->self, tick[0], false);
    close(tick[0]);
    close(tick[1]);
    return finished;
  }

  // A window with its picture; a dialog of `owner` at (x, y) program pixels from the owner's picture.
  BackendWindow open(const char* title, const Picture& picture, BackendWindow owner = 0, int x = 0, int y = 0) {
    BackendWindowDesc desc;
    desc.width = picture.width;
    desc.height = picture.height;
    desc.title = title;
    desc.owner = owner;
    desc.x = x, desc.y = y;
    desc.minimisable = owner == 0;
    BackendWindow window = b_->createWindow(b_->self, &desc);
    if (window == 0) return 0;
    const Picture& kept = pictures_.emplace_back(picture);
    b_->present(b_->self, window, kept.pixels.data(), kept.width, 0, 0, kept.width, kept.height);
    b_->showWindow(b_->self, window, true);
    return window;
  }

  // Reads events until one satisfies `wanted`; false when the watchdog ends the wait first.
  bool next(const std::function<bool(const BackendEvent&)>& wanted, BackendEvent* found = nullptr) {
    Watchdog watchdog(5s);
    BackendEvent event;
    while (b_->waitEvent(b_->self, &event)) {
      if (event.type == BackendEvent::Quit) return false;
      if (wanted(event)) {
        if (found != nullptr) *found = event;
        return true;
      }
    }
    return false;
  }

  RunResult xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunCommand(args, display_.env());
  }

  VirtualDisplay display_;
  // The windows' pictures, which a backend may show from where they lie for as long as the windows live.
  std::list<Picture> pictures_;
  std::unique_ptr<SdlBackend> sdl_;
  Backend* b_ = nullptr;
};

TEST_P(SdlBackendTest, ShowsThePictureWithEachPixelAsABlock) {
  const int scale = GetParam();
  Picture pattern = TestPattern();
  ASSERT_NE(open("Backend test", pattern), 0);
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  std::optional<Picture> shown = display_.stableCapture(window);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Difference(*shown, Enlarged(pattern, scale)), "identical");
}

TEST_P(SdlBackendTest, PresentChangesOnlyTheGivenArea) {
  const int scale = GetParam();
  Picture pattern = TestPattern();
  BackendWindow id = open("Backend test", pattern);
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  // A whole new picture, of which only a 5 × 4 area at (7, 3) is presented: the rest must stay.
  Picture next = pattern;
  for (uint32_t& p : next.pixels) p ^= 0xFFFFFFu;
  b_->present(b_->self, id, next.pixels.data(), next.width, 7, 3, 5, 4);
  Picture expected = pattern;
  for (int y = 3; y < 7; ++y)
    for (int x = 7; x < 12; ++x) expected.pixels[size_t(y * expected.width + x)] = next.at(x, y);
  std::optional<Picture> shown;
  EXPECT_TRUE(WaitFor([&] { return (shown = display_.capture(window)) && *shown == Enlarged(expected, scale); }))
      << (shown ? Difference(*shown, Enlarged(expected, scale)) : "no capture");
}

TEST_P(SdlBackendTest, RepaintsFromItsOwnCopyWhenUncovered) {
  const int scale = GetParam();
  Picture pattern = TestPattern();
  ASSERT_NE(open("Backend test", pattern), 0);
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(display_.stableCapture(window));
  display_.coverBriefly(window);
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::Expose; }));
  std::optional<Picture> shown = display_.stableCapture(window);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Difference(*shown, Enlarged(pattern, scale)), "identical");
}

TEST_P(SdlBackendTest, MouseInProgramPixels) {
  const int scale = GetParam();
  BackendWindow id = open("Backend test", TestPattern());
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  // Window pixel (23, 17) lies in program pixel (23 / scale, 17 / scale).
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(window), "23", "17", "click", "1"}).status, 0);
  BackendEvent down, up;
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseDown; }, &down));
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseUp; }, &up));
  for (const BackendEvent& e : {down, up}) {
    EXPECT_EQ(e.window, id);
    EXPECT_EQ(e.x, 23 / scale);
    EXPECT_EQ(e.y, 17 / scale);
    EXPECT_EQ(e.button, 1);
  }
  ASSERT_EQ(xdotool({"click", "3"}).status, 0);
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseDown; }, &down));
  EXPECT_EQ(down.button, 3);
}

// A button held down keeps the mouse with the window: moved out of it and let go there, the window hears
// of both, at positions left of and above it.
TEST_P(SdlBackendTest, AHeldButtonKeepsTheMouseOutsideTheWindow) {
  const int scale = GetParam();
  BackendWindow id = open("Backend test", TestPattern());
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  int x, y, w, h;
  ASSERT_TRUE(display_.geometry(window, &x, &y, &w, &h));
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(window), "10", "10", "mousedown", "1"}).status, 0);
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseDown; }));
  ASSERT_EQ(xdotool({"mousemove", std::to_string(x - 7 * scale), std::to_string(y - 5 * scale), "mouseup", "1"}).status, 0);
  BackendEvent move, up;
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseMove && e.x < 0; }, &move));
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::MouseUp; }, &up));
  for (const BackendEvent& e : {move, up}) {
    EXPECT_EQ(e.window, id);
    EXPECT_EQ(e.x, -7);
    EXPECT_EQ(e.y, -5);
  }
}

TEST_P(SdlBackendTest, KeysAsVirtualKeysWithModifiers) {
  BackendWindow id = open("Backend test", TestPattern());
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  struct Case {
    const char* combo;
    uint16_t key;
    uint16_t modifiers;
  } cases[] = {
      {"shift+Insert", 0x2D, BackendShift}, {"ctrl+Insert", 0x2D, BackendCtrl},
      {"alt+F4", 0x73, BackendAlt},         {"F10", 0x79, 0},
      {"Return", 0x0D, 0},                  {"Escape", 0x1B, 0},
      {"Left", 0x25, 0},                    {"Down", 0x28, 0},
      {"e", 'E', 0},                        {"shift+p", 'P', BackendShift},
      {"7", '7', 0},                        {"Tab", 0x09, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    ASSERT_EQ(xdotool({"key", "--clearmodifiers", c.combo}).status, 0);
    BackendEvent down, up;
    ASSERT_TRUE(next([&](const BackendEvent& e) { return e.type == BackendEvent::KeyDown && e.key == c.key; }, &down));
    EXPECT_EQ(down.window, id);
    EXPECT_EQ(down.modifiers, c.modifiers);
    ASSERT_TRUE(next([&](const BackendEvent& e) { return e.type == BackendEvent::KeyUp && e.key == c.key; }, &up));
  }
  // Alt pressed and released alone (the menu bar's key) arrives as VK_MENU down and up.
  ASSERT_EQ(xdotool({"key", "alt"}).status, 0);
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::KeyDown && e.key == 0x12; }));
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::KeyUp && e.key == 0x12; }));
}

TEST_P(SdlBackendTest, TheCloseButtonClosesThatWindow) {
  BackendWindow id = open("Backend test", TestPattern());
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  display_.sendDeleteWindow(window);
  BackendEvent close;
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::Close; }, &close));
  EXPECT_EQ(close.window, id);
  b_->destroyWindow(b_->self, id);
  EXPECT_TRUE(WaitFor([&] { return display_.findWindow("Backend test") == 0; }));
}

TEST_P(SdlBackendTest, ADialogGoesWhereThePlatformAsksAndIsTransientForItsOwner) {
  const int scale = GetParam();
  BackendWindow owner = open("Backend test", TestPattern());
  Picture small;
  small.width = 20, small.height = 10;
  small.pixels.assign(200, 0x00FF00u);
  BackendWindow dialog = open("Backend dialog", small, owner, 13, 7);
  ASSERT_NE(dialog, 0);
  unsigned long ownerX = display_.waitWindow("Backend test"), dialogX = display_.waitWindow("Backend dialog");
  ASSERT_NE(ownerX, 0u);
  ASSERT_NE(dialogX, 0u);
  EXPECT_EQ(display_.transientFor(dialogX), ownerX);
  EXPECT_EQ(display_.atoms(dialogX, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  std::vector<std::string> state = display_.atoms(dialogX, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end());
  EXPECT_EQ(display_.atoms(ownerX, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  // The Motif hints (functions and decorations set): the main window moves, minimises and closes; the
  // dialog only moves and closes. Neither maximises or resizes.
  EXPECT_EQ(display_.cardinals(ownerX, "_MOTIF_WM_HINTS"), (std::vector<unsigned long>{3, 4 | 8 | 32, 2 | 8 | 16 | 32, 0, 0}));
  EXPECT_EQ(display_.cardinals(dialogX, "_MOTIF_WM_HINTS"), (std::vector<unsigned long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));
  int ox, oy, ow, oh, dx, dy, dw, dh;
  ASSERT_TRUE(display_.geometry(ownerX, &ox, &oy, &ow, &oh));
  ASSERT_TRUE(display_.geometry(dialogX, &dx, &dy, &dw, &dh));
  EXPECT_EQ(dw, 20 * scale);
  EXPECT_EQ(dh, 10 * scale);
  EXPECT_EQ(dx - ox, 13 * scale);
  EXPECT_EQ(dy - oy, 7 * scale);
  // The platform reads positions in program pixels.
  int px, py;
  b_->windowPosition(b_->self, dialog, &px, &py);
  EXPECT_EQ(px, dx / scale);
  EXPECT_EQ(py, dy / scale);
  // The dialog has the keyboard; closing it hands the keyboard back to its owner.
  ASSERT_EQ(xdotool({"key", "Return"}).status, 0);
  BackendEvent key;
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::KeyDown; }, &key));
  EXPECT_EQ(key.window, dialog);
  b_->destroyWindow(b_->self, dialog);
  ASSERT_EQ(xdotool({"key", "Return"}).status, 0);
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::KeyDown; }, &key));
  EXPECT_EQ(key.window, owner);
}

// Asked for a place past the screen's edges, a dialog still lies wholly on the screen.
TEST_P(SdlBackendTest, ADialogStaysOnTheScreen) {
  BackendWindow owner = open("Backend test", TestPattern());
  Picture small;
  small.width = 20, small.height = 10;
  small.pixels.assign(200, 0x00FF00u);
  for (int far : {-5000, 5000}) {
    SCOPED_TRACE(far);
    BackendWindow dialog = open("Backend dialog", small, owner, far, far);
    unsigned long dialogX = display_.waitWindow("Backend dialog");
    ASSERT_NE(dialogX, 0u);
    int dx, dy, dw, dh;
    ASSERT_TRUE(display_.geometry(dialogX, &dx, &dy, &dw, &dh));
    EXPECT_EQ(dx, far < 0 ? 0 : 1024 - dw);
    EXPECT_EQ(dy, far < 0 ? 0 : 768 - dh);
    b_->destroyWindow(b_->self, dialog);
    ASSERT_TRUE(WaitFor([&] { return display_.findWindow("Backend dialog") == 0; }));
  }
}

// No cursor of the program's own means the desktop's arrow, not whatever the root window shows (on a
// bare X server: its X-shaped cursor).
TEST_P(SdlBackendTest, WithoutACursorOfItsOwnTheWindowShowsTheDesktopsArrow) {
  ASSERT_NE(open("Backend test", TestPattern()), 0);
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  constexpr unsigned LeftPointer = 68;   // XC_left_ptr of the X cursor font
  std::optional<Picture> arrow = FontCursor(display_, LeftPointer);
  ASSERT_TRUE(arrow) << "the X server does not tell its cursor (XFIXES)";
  b_->setCursor(b_->self, nullptr);
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(window), "5", "5"}).status, 0);
  std::optional<Picture> shown;
  EXPECT_TRUE(WaitFor([&] { return (shown = ShownCursor(display_)) && *shown == *arrow; }, 5s))
      << (shown ? Difference(*shown, *arrow) : std::string("no cursor"));
}

TEST_P(SdlBackendTest, TheIconReachesTheWindowManager) {
  BackendWindow id = open("Backend test", TestPattern());
  unsigned long window = display_.waitWindow("Backend test");
  ASSERT_NE(window, 0u);
  std::vector<uint32_t> argb(32 * 32);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = i % 3 == 0 ? 0 : 0xFF000000u | uint32_t(i * 977);
  BackendImage icon;
  icon.width = icon.height = 32;
  icon.argb = argb.data();
  b_->setIcon(b_->self, id, &icon);
  // The window manager gets it at the window's scale, each pixel a scale × scale block.
  const int scale = GetParam(), size = 32 * scale;
  std::vector<unsigned long> found;
  ASSERT_TRUE(WaitFor([&] { return !(found = display_.cardinals(window, "_NET_WM_ICON")).empty(); }));
  ASSERT_EQ(found.size(), 2u + size_t(size * size));
  EXPECT_EQ(found[0], unsigned(size));
  EXPECT_EQ(found[1], unsigned(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t want = argb[size_t(y / scale * 32 + x / scale)];
      const unsigned long got = found[2 + size_t(y * size + x)];
      // A see-through pixel's colour is of no account.
      if ((want >> 24) == 0) ASSERT_EQ(got >> 24, 0u) << x << ", " << y;
      else ASSERT_EQ(got, want) << x << ", " << y;
    }
}

TEST_P(SdlBackendTest, CopyServesOtherProgramsBothSelectionsFromTheEventLoop) {
  // A megabyte goes in increments, as other programs read any text larger than one request can hold.
  std::string megabyte;
  for (int i = 0; megabyte.size() < 1'000'000; ++i) megabyte += std::to_string(i) + " \xE2\x82\xAC\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {{"a number", "7.0000 \xE2\x82\xAC"}, {"a megabyte", megabyte}};
  open("Backend test", TestPattern());
  ASSERT_NE(display_.waitWindow("Backend test"), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b_->setClipboardText(b_->self, c.text);
    Child clipboard({"xclip", "-o", "-selection", "clipboard"}, display_.env());
    Child primary({"xclip", "-o", "-selection", "primary"}, display_.env());
    // Their output is collected as it comes, or a large one would fill its pipe.
    EXPECT_TRUE(serveUntil([&] {
      clipboard.outSoFar(), primary.outSoFar();
      return !clipboard.running() && !primary.running();
    }));
    clipboard.wait(1s), primary.wait(1s);
    EXPECT_TRUE(clipboard.out() == c.text) << clipboard.out().size() << " bytes of " << c.text.size();
    EXPECT_TRUE(primary.out() == c.text) << primary.out().size() << " bytes of " << c.text.size();
  }
}

TEST_P(SdlBackendTest, PasteReadsAnotherProgramsTextAsUtf8OrLatin1) {
  struct Case {
    std::vector<std::string> xclip;
    std::string given, read;
  } cases[] = {
      {{"xclip", "-i", "-quiet", "-selection", "clipboard"}, "123.5 \xE2\x82\xAC", "123.5 \xE2\x82\xAC"},
      // An owner that offers only STRING gives Latin-1.
      {{TALLIX_CLIPBOARD_OWNER_EXE, "--latin1", "--text", "12\xB5"}, "", "12\xC2\xB5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Child writer(c.xclip, display_.env(), c.given, false);
    std::string text;
    EXPECT_TRUE(WaitFor([&] { return b_->getClipboardText(b_->self, &text) && text == c.read; })) << text;
  }
  // The owners are gone, and nobody holds the clipboard: no text.
  std::string text;
  EXPECT_TRUE(WaitFor([&] { return !b_->getClipboardText(b_->self, &text); })) << text;
}

// A descriptor the platform watches wakes the wait from another thread's write, with or without a
// window shown, and is reported until it has been read; input keeps coming while it is watched.
TEST_P(SdlBackendTest, AWatchedDescriptorWakesTheWaitUntilItIsRead) {
  ASSERT_NE(b_->watchFd, nullptr);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  b_->watchFd(b_->self, pipeFds[0], true);
  auto isReadable = [&](const BackendEvent& e) { return e.type == BackendEvent::Readable && e.fd == pipeFds[0]; };
  for (bool withWindow : {false, true}) {
    if (withWindow) {
      ASSERT_NE(open("Watch test", TestPattern()), 0);
      ASSERT_NE(display_.waitWindow("Watch test"), 0u);
    }
    std::thread writer([&] {
      std::this_thread::sleep_for(100ms);
      ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    });
    EXPECT_TRUE(next(isReadable)) << withWindow;
    writer.join();
    EXPECT_TRUE(next(isReadable)) << "still readable";
    char c;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
  }
  unsigned long window = display_.findWindow("Watch test");
  xdotool({"mousemove", "--window", std::to_string(window), "5", "5", "click", "1"});
  BackendEvent found;
  ASSERT_TRUE(next([](const BackendEvent& e) { return e.type == BackendEvent::Readable || e.type == BackendEvent::MouseDown; }, &found));
  EXPECT_EQ(found.type, BackendEvent::MouseDown);
  b_->watchFd(b_->self, pipeFds[0], false);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// A paste keeps only the start of a huge text and lets the rest go by as the event loop runs; a backend
// closed at once still takes the rest first, or its owner would wait in mid-transfer for ever.
TEST_P(SdlBackendTest, AHugePasteLetsItsOwnerFinishAlsoWhenTheBackendClosesAtOnce) {
  Child owner({TALLIX_CLIPBOARD_OWNER_EXE, "--digits", "10000000"}, display_.env());
  ASSERT_TRUE(WaitFor([&] { return owner.outSoFar().find("ready\n") != std::string::npos; })) << owner.err();
  std::string text;
  ASSERT_TRUE(b_->getClipboardText(b_->self, &text));
  EXPECT_EQ(text.size(), BackendClipboardLimit);
  sdl_.reset();
  EXPECT_TRUE(WaitFor([&] { return owner.outSoFar().find("done\n") != std::string::npos; }, 5s)) << owner.outSoFar();
  RunResult read = RunCommand({"xclip", "-o", "-selection", "clipboard"}, display_.env(), 30s);
  EXPECT_EQ(read.out.size(), 10'000'000u);
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlBackendTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

TEST(SdlBackendScale, FollowsTheDesktopsDensityWhenNotSet) {
  VirtualDisplay display;
  if (!display.ok()) FAIL() << display.error();
  setenv("DISPLAY", display.name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("TALLIX_SCALE");
  struct Case {
    const char* resources;
    int scale;
  } cases[] = {
      // Xvfb tells SDL no physical size, so without a setting the scale stays 1.
      {"", 1},
      {"Xft.dpi:\t96\n", 1},
      {"Xcursor.size:\t48\nXft.dpi:\t192\nXft.antialias:\t1\n", 2},
      {"Xft.dpi: 288\n", 3},
      {"Xft.dpi:\t1e39\n", 8},   // infinitely dense: the largest scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    display.setResources(c.resources);
    std::string reason;
    std::unique_ptr<SdlBackend> sdl = SdlBackend::create(&reason);
    ASSERT_TRUE(sdl) << reason;
    EXPECT_EQ(sdl->scale(), c.scale);
  }
}

TEST(SdlBackendWithoutDisplay, SaysWhy) {
  const char* saved = std::getenv("DISPLAY");
  std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string reason;
  EXPECT_EQ(SdlBackend::create(&reason), nullptr);
  EXPECT_EQ(reason, "no display found (DISPLAY is not set)");
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
