// The soak: the real program and the real script driver in this process, fed a long stream of random
// clicks, key presses, menu commands and pastes. However long it runs, it must end holding exactly the
// windows and screen objects it held once started: nothing a command makes may outlive it.
// TALLIX_SOAK_COMMANDS sets the length (the long run by hand: 1000000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "headless.h"
#include "line_reader.h"
#include "platform.h"
#include "resources/resources.h"
#include "script_driver.h"
#include "shell/face.h"
#include "shell/geometry.h"
#include "shell/shell.h"
#include "support/child_process.h"
#include "support/headless_run.h"
#include "support/png_image.h"

namespace {

// f pressed twice and a line that marks the start; random commands, then Escapes that close whatever
// modal window or menu the last ones left open, and a line that marks the end: the driver reads a mark
// only once the program has handled everything before it. The counts to come back to are taken at the
// start mark, when the keypad's picture with the shifted labels, drawn at the first f and kept, exists.
// A screenshot follows the end mark, to compare with what a fresh process shows after the same script.
constexpr const char* kStartMark = "tallix-soak-start";
constexpr const char* kEndMark = "tallix-soak-end";

class RandomScript {
 public:
  explicit RandomScript(unsigned seed) : random_(seed) {
    for (int code = 100; code <= 153; ++code) {
      int row = (code - 100) / 9, column = (code - 100) % 9;
      if (code != 113 && !IsBlankPosition(row, column)) keyCodes_.push_back(code);
    }
  }

  // Written line by line, so that the script never lies in this process's memory whole.
  void write(std::ostream& out, long commands, const std::string& screenshot) {
    out << "press " << KeyCodeAt(0, 0) << "\npress " << KeyCodeAt(0, 0) << "\nclipboard-set " << kStartMark << '\n';
    for (long i = 0; i < commands; ++i) out << nextCommand() << '\n';
    out << "key escape\nkey escape\nkey escape\nclipboard-set " << kEndMark << "\nscreenshot " << screenshot << '\n';
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string nextCommand() {
    int roll = below(100);
    if (roll < 55) return "press " + std::to_string(keyCodes_[size_t(below(int(keyCodes_.size())))]);
    // Anywhere over the active window, its menu bar included, and a little beyond.
    if (roll < 70) return "click " + std::to_string(below(440) - 20) + " " + std::to_string(below(220) - 30);
    if (roll < 76) return "menu Edit Copy";
    if (roll < 84) return "menu Edit Paste";
    if (roll < 86) return "menu Help About Tallix...";
    if (roll < 92) {
      static const char* const texts[] = {"12.5", "-3E7", "FF", "101", "", "1234567890123456789", "caf\xC3\xA9",
                                          "\xFF\xFE", "0.000000000001", "99999999999999999999"};
      return std::string("clipboard-set ") + texts[below(10)];
    }
    static const char* const keys[] = {"escape", "enter", "space", "tab", "f10", "alt+e", "alt+h", "down",
                                       "ctrl+insert", "shift+insert", "left", "right", "up", "x"};
    return std::string("key ") + keys[below(14)];
  }

  std::mt19937 random_;
  std::vector<int> keyCodes_;
};

long SoakCommands() {
  const char* text = std::getenv("TALLIX_SOAK_COMMANDS");
  return text ? std::atol(text) : 200000;
}

// Resident memory in kB (0 where /proc is missing): reported, not checked.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Every pass runs WinMain again in this process: each must start from the shell's initial state, so its
// last picture is the one a fresh process shows after the same script.
TEST(Soak, RandomCommandsLeaveTheWindowsAndScreenObjectsAsTheyWere) {
  const long commands = SoakCommands();
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    HeadlessBackend backend;
    PlatformOptions options;
    options.numColours = mono ? 2 : 16;
    HINSTANCE instance = PlatformStart(backend.table(), options);
    RegisterResources(&TallixResources);

    // The driver reads its script from a descriptor, as it reads standard input.
    const std::string pass = mono ? "mono" : "colour";
    const std::string path = ScratchPath("soak_" + pass + ".script"), shot = ScratchPath("soak_" + pass + ".png");
    const std::string freshPath = ScratchPath("soak_" + pass + "_fresh.script");
    const std::string freshShot = ScratchPath("soak_" + pass + "_fresh.png");
    {
      std::ofstream file(path, std::ios::binary), fresh(freshPath, std::ios::binary);
      RandomScript(mono ? 2u : 1u).write(file, commands / 2, shot);
      RandomScript(mono ? 2u : 1u).write(fresh, commands / 2, freshShot);
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LineReader script(fd);
    std::FILE* out = std::fopen("/dev/null", "w");
    ASSERT_NE(out, nullptr);
    ScriptDriver driver(backend, instance, script, out);
    bool started = false, ended = false;
    PlatformCounts atStart, atEnd;
    long memoryAtStart = 0, memoryAtEnd = 0;
    // Asked whenever the program waits for input with nothing queued: once the driver has read a mark the
    // program has handled every command before it (at the end, the closing of the windows left, which
    // the driver queues at the end of the script, has not run yet).
    backend.setSource([&](BackendEvent* event) {
      bool more = driver.nextInput(event);
      if (!started && backend.clipboard() == std::optional<std::string>(kStartMark)) {
        started = true;
        atStart = PlatformLiveCounts();
        memoryAtStart = ResidentKilobytes();
      }
      if (!ended && backend.clipboard() == std::optional<std::string>(kEndMark)) {
        ended = true;
        atEnd = PlatformLiveCounts();
        memoryAtEnd = ResidentKilobytes();
      }
      return more;
    });

    static char commandLine[] = "";
    EXPECT_EQ(WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL), 0);
    PlatformStop();
    std::fclose(out);
    ::close(fd);

    ASSERT_TRUE(started && ended);
    EXPECT_EQ(atEnd.windows, atStart.windows);
    EXPECT_EQ(atEnd.windowRecords, atStart.windowRecords);
    EXPECT_EQ(atEnd.gdiObjects, atStart.gdiObjects);
    EXPECT_EQ(atEnd.localBlocks, atStart.localBlocks);
    // The clipboard may keep the last block Copy gave it and the last one it handed to Paste.
    EXPECT_LE(atEnd.globalBlocks, atStart.globalBlocks + 2);

    std::vector<std::string> argv = {TALLIX_HEADLESS_PATH, "--script", freshPath};
    if (mono) argv.push_back("--mono");
    ChildResult fresh = RunChild(argv, {}, "");
    ASSERT_EQ(fresh.status, 0) << fresh.errors;
    Image inProcess = ReadPng(shot), inFreshProcess = ReadPng(freshShot);
    ASSERT_FALSE(inFreshProcess.empty());
    ASSERT_EQ(inProcess.width, inFreshProcess.width);
    ASSERT_EQ(inProcess.height, inFreshProcess.height);
    size_t differing = 0;
    for (size_t i = 0; i < inProcess.pixels.size(); ++i) differing += inProcess.pixels[i] != inFreshProcess.pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from a fresh process's after the same script";
    std::remove(path.c_str());
    std::remove(freshPath.c_str());
    std::printf("soak %s: %ld commands; windows %d, records %d, GDI objects %d, global blocks %d -> %d; "
                "resident memory %ld kB -> %ld kB\n",
                mono ? "mono" : "colour", commands / 2, atEnd.windows, atEnd.windowRecords, atEnd.gdiObjects,
                atStart.globalBlocks, atEnd.globalBlocks, memoryAtStart, memoryAtEnd);
  }
}

}  // namespace
