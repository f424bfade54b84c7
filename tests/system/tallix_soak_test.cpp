// The real window's soak: the program on the SDL backend in this process, in an X server of its own, fed
// thousands of random clicks, menu commands and keys through the X server's test extension. At the end it
// must hold exactly the windows and screen objects it held once started, and its memory must have stopped
// growing: what a click, a menu or a dialog makes must not outlive it, in the platform or in the backend.
// TALLIX_SOAK_INPUTS sets the length (the long run by hand: 60000).
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "fake_input.h"
#include "harness.h"
#include "layout.h"
#include "platform.h"
#include "resources/resources.h"
#include "sdl_backend.h"
#include "shell/face.h"
#include "shell/shell.h"
#include "tallix_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Where the program and the driver meet. The driver asks for a checkpoint by writing to a pipe the
// backend watches; the program's wait takes it once SDL has no event left, that is once the program has
// handled all input the driver sent before, and notes the counts there, on the program's own thread.
struct Checkpoints {
  Backend real{};
  int pipe[2] = {-1, -1};
  bool asked = false;
  std::mutex mutex;
  std::condition_variable reached;
  int taken = 0;
  PlatformCounts counts;
  long resident = 0;

  // The driver's side: returns once the program has reached the checkpoint (false after 20 s). The
  // backend's wait passes over SDL events the platform has no use for without returning, so the
  // program may have gone back to waiting with the question still open: it is asked again until it
  // answers.
  bool take(PlatformCounts* countsThere, long* residentThere) {
    std::unique_lock lock(mutex);
    const int before = taken;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (taken == before) {
      if (std::chrono::steady_clock::now() >= end || write(pipe[1], "c", 1) != 1) return false;
      reached.wait_for(lock, 100ms, [&] { return taken != before; });
    }
    *countsThere = counts;
    *residentThere = resident;
    return true;
  }
};

Checkpoints* TheCheckpoints = nullptr;

bool WaitWithCheckpoints(void* self, BackendEvent* event) {
  Checkpoints& c = *TheCheckpoints;
  for (;;) {
    if (c.asked) {
      SDL_PumpEvents();
      if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        c.asked = false;
        std::lock_guard lock(c.mutex);
        c.counts = PlatformLiveCounts();
        c.resident = ResidentKilobytes();
        ++c.taken;
        c.reached.notify_all();
      }
    }
    if (!c.real.waitEvent(self, event)) return false;
    if (event->type != BackendEvent::Readable || event->fd != c.pipe[0]) return true;
    char bytes[16];
    while (read(c.pipe[0], bytes, sizeof bytes) > 0) {
    }
    c.asked = true;
  }
}

// Random input over the main window and a little beyond it: clicks on keys, the menu bar, the menus
// and the dialogs they open; menu commands; Return and Escape to close what is open.
class RandomInput {
 public:
  RandomInput(FakeInput& input, const Layout& layout, int left, int top, int width, int height)
      : input_(input), layout_(layout), left_(left), top_(top), width_(width), height_(height) {}

  void next() {
    const int roll = below(100);
    if (roll < 75) {
      input_.click(left_ + below(width_ + 40) - 20, top_ + below(height_ + 40) - 20);
    } else if (roll < 85) {
      // Paste, or the item above it, Copy.
      clientClick(layout_.editBar);
      clientClick(below(2) ? layout_.editPaste : ClientPoint{layout_.editPaste.x, layout_.editPaste.y - 12});
    } else if (roll < 88) {
      clientClick(layout_.helpBar);
      clientClick(layout_.helpAbout);
    } else {
      input_.key(below(2) ? "Return" : "Escape");
    }
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  void clientClick(ClientPoint p) { input_.click(left_ + layout_.clientX + p.x, top_ + layout_.clientY + p.y); }

  FakeInput& input_;
  const Layout& layout_;
  int left_, top_, width_, height_;
  std::mt19937 random_{1};
};

TEST(TallixSoak, ThousandsOfClicksAndMenuCommandsLeaveTheObjectsAsTheyWereAndTheMemoryStill) {
  std::string error;
  const Layout* layout = TheLayout(&error);
  ASSERT_NE(layout, nullptr) << error;
  VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  char pattern[] = "/tmp/tallix-soak-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string runtime = pattern;
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("TALLIX_SCALE", "1", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");

  std::string reason;
  std::unique_ptr<SdlBackend> sdl = SdlBackend::create(&reason);
  ASSERT_TRUE(sdl) << reason;
  Checkpoints checkpoints;
  TheCheckpoints = &checkpoints;
  checkpoints.real = *sdl->table();
  ASSERT_NE(checkpoints.real.watchFd, nullptr);
  ASSERT_EQ(pipe2(checkpoints.pipe, O_CLOEXEC | O_NONBLOCK), 0);
  checkpoints.real.watchFd(checkpoints.real.self, checkpoints.pipe[0], true);
  Backend table = checkpoints.real;
  table.waitEvent = WaitWithCheckpoints;

  PlatformOptions options;
  sdl->screenSize(&options.screenWidth, &options.screenHeight);
  options.desktop = sdl->desktop();
  HINSTANCE instance = PlatformStart(&table, options);
  RegisterResources(&TallixResources);

  const char* length = std::getenv("TALLIX_SOAK_INPUTS");
  const int kInputs = length != nullptr && std::atoi(length) >= 40 ? std::atoi(length) : 4000;
  constexpr int kBetweenCheckpoints = 40;
  PlatformCounts atStart, atEnd;
  long residentAtStart = 0, residentAfterWarmUp = 0, residentAtEnd = 0;
  bool driven = false;
  std::thread driver([&] {
    FakeInput input(display.name());
    unsigned long main = display.waitWindow("Tallix");
    int left = 0, top = 0, width = 0, height = 0;
    // The counts to come back to are taken once f has been pressed and released: the keypad's picture
    // with the shifted labels is drawn at the first f and kept for the rest of the run.
    auto pressShift = [&] {
      const ClientPoint f = layout->keyCentre(KeyCodeAt(0, 0));
      input.click(left + layout->clientX + f.x, top + layout->clientY + f.y);
    };
    const bool shown = input.ok() && main != 0 && display.geometry(main, &left, &top, &width, &height);
    if (shown) pressShift(), pressShift(), input.sync();
    if (shown && checkpoints.take(&atStart, &residentAtStart)) {
      RandomInput random(input, *layout, left, top, width, height);
      bool ok = true;
      for (int i = 1; i <= kInputs && ok; ++i) {
        random.next();
        if (i % kBetweenCheckpoints != 0) continue;
        input.sync();
        PlatformCounts counts;
        long resident = 0;
        ok = checkpoints.take(&counts, &resident);
        if (i == kInputs / 4) residentAfterWarmUp = resident;
      }
      // Whatever menu or dialog the last inputs left open is closed before the end is counted.
      for (int i = 0; i < 3; ++i) input.key("Escape");
      input.sync();
      driven = ok && checkpoints.take(&atEnd, &residentAtEnd);
    }
    // The end of the input: the platform closes what is left, and the program ends as a close does.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  static char commandLine[] = "";
  const int result = WinMain(instance, PlatformPreviousInstance(), commandLine, SW_SHOWNORMAL);
  driver.join();
  PlatformStop();
  checkpoints.real.watchFd(checkpoints.real.self, checkpoints.pipe[0], false);
  sdl.reset();
  close(checkpoints.pipe[0]);
  close(checkpoints.pipe[1]);
  std::filesystem::remove_all(runtime);
  unsetenv("TALLIX_SCALE");

  EXPECT_EQ(result, 0);
  ASSERT_TRUE(driven) << "the program did not take the input in time";
  EXPECT_EQ(atEnd.windows, atStart.windows);
  EXPECT_EQ(atEnd.windowRecords, atStart.windowRecords);
  EXPECT_EQ(atEnd.gdiObjects, atStart.gdiObjects);
  EXPECT_EQ(atEnd.localBlocks, atStart.localBlocks);
  // The clipboard may keep the last block Copy gave it and the last one it handed to Paste.
  EXPECT_LE(atEnd.globalBlocks, atStart.globalBlocks + 2);
  // Three quarters of the input after the warm-up (of 4000): a leak of a hundred bytes an input shows.
  // Not under the address sanitizer, which keeps freed memory from reuse for a while on purpose (and
  // reports leaks itself).
  if (!kAddressSanitizer) EXPECT_LE(residentAtEnd - residentAfterWarmUp, 256) << "kB";
  std::printf("soak of the real window: %d inputs; windows %d, records %d, GDI objects %d; resident memory "
              "%ld kB at the start, %ld kB after %d inputs, %ld kB at the end\n",
              kInputs, atEnd.windows, atEnd.windowRecords, atEnd.gdiObjects, residentAtStart, residentAfterWarmUp,
              kInputs / 4, residentAtEnd);
}

}  // namespace
