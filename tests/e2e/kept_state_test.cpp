// The state kept between runs, on the real tallix-headless: what one run leaves the next one shows, bit
// for bit; damaged, foreign or unreadable files start fresh with one line and stay as they are until the
// next normal exit (each fault of the text itself: tests/state); where the file lives; and a write killed at each of its steps, or failing for a full
// disk, leaves the earlier file whole.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "kept_state_sample.h"
#include "support/child_process.h"
#include "support/script.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class KeptState : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    root_ = ScratchPath("kept" + std::to_string(counter++));
    fs::create_directories(root_);
    options_.setEnv = {{"XDG_STATE_HOME", (root_ / "xdg").string()}, {"HOME", (root_ / "home").string()}};
    options_.unsetEnv = {"TALLIX_KEYBOARD", "TALLIX_KEEP_STATE"};
  }

  fs::path folder() const { return root_ / "xdg" / "tallix"; }
  fs::path file() const { return folder() / "state"; }

  ChildResult run(const std::string& script, std::vector<std::string> args = {"--keep-state"}) {
    std::vector<std::string> argv = {TALLIX_HEADLESS_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunChild(argv, options_, script);
  }

  // The state line of a run that starts without anything kept.
  static std::string FreshState() {
    ChildOptions clean;
    clean.unsetEnv = {"TALLIX_KEYBOARD", "TALLIX_KEEP_STATE"};
    static const ChildResult fresh = RunChild({TALLIX_HEADLESS_PATH}, clean, "state\n");
    return fresh.lines.at(0);
  }

  fs::path root_;
  ChildOptions options_;
};

TEST_F(KeptState, WhatOneRunLeavesTheNextShows) {
  // 1 ENTER 3 ÷ in radians, SCI 6: the display shows 3.333333E-001 with "rad".
  const std::string keys = "press 115\npress 104\npress 117\npress 132\npress 100\npress 133\npress 100\npress 124\npress 126\n";
  ChildResult first = run(keys + "state\nscreenshot " + (root_ / "first.png").string() + "\n");
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.errors, "");
  ChildResult second = run("state\nscreenshot " + (root_ / "second.png").string() + "\n");
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.errors, "");
  ASSERT_EQ(first.lines.size(), 1u);
  ASSERT_EQ(second.lines.size(), 1u);
  EXPECT_EQ(second.lines[0], first.lines[0]);
  EXPECT_EQ(Value(ParseJsonLine(second.lines[0]), "DisplayText"), "3.333333E-001");
  Image before = ReadPng((root_ / "first.png").string()), after = ReadPng((root_ / "second.png").string());
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(after.pixels == before.pixels) << "the second run shows the kept X as the first left it";

  // The folder and the file are the user's alone.
  EXPECT_EQ(fs::status(folder()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(root_ / "xdg").permissions(), fs::perms::owner_all) << "a missing XDG_STATE_HOME is made 0700";
}

TEST_F(KeptState, OnlyTheRegistersAndModesAreKept) {
  // f, HYP, FIX waiting for its digit and a pending error: none of them outlives the run; the entry's
  // value does, as X.
  ChildResult first = run("press 115\npress 106\npress 106\npress 132\npress 128\npress 100\n");
  ASSERT_EQ(first.status, 0) << first.errors;
  ChildResult second = run("state\n");
  ASSERT_EQ(second.lines.size(), 1u);
  JsonLine state = ParseJsonLine(second.lines[0]);
  for (const char* flag : {"ShiftFlag", "HypFlag", "DigitPrompt", "EntryActive", "ErrorId"}) {
    EXPECT_EQ(Value(state, flag), "0") << flag;
  }
  ChildResult third = run("press 115\npress 106\npress 106\nstate\n", {"--keep-state"});
  ChildResult fourth = run("state\n");
  ASSERT_EQ(fourth.lines.size(), 1u);
  EXPECT_EQ(Value(ParseJsonLine(fourth.lines[0]), "X"), "100");
  EXPECT_EQ(Value(ParseJsonLine(fourth.lines[0]), "DisplayText"), "100.0000");
}

TEST_F(KeptState, RandomStatesComeBackBitForBit) {
  std::mt19937_64 random(1220);
  const uint64_t special[] = {0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF4000000C0FFEE,
                              0x7FF0000000000001, 0x8000000000000000, 0x0000000000000001};
  const int bases[] = {2, 10, 16};
  for (int i = 0; i < 40; ++i) {
    uint64_t registers[4];
    for (uint64_t& bits : registers) bits = random() % 3 == 0 ? special[random() % std::size(special)] : random();
    std::string text = StateText(registers, int(random() % 3), bases[random() % 3], int(random() % 3), int(random() % 10));
    WriteFile(file(), text);
    ChildResult result = run("state\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "") << text;
    ASSERT_EQ(result.lines.size(), 1u);
    double x;
    std::memcpy(&x, &registers[0], sizeof x);
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.17g", x);
    EXPECT_EQ(Value(ParseJsonLine(result.lines[0]), "X"), shown);
    EXPECT_EQ(ReadFile(file()), text) << "read into the calculator and written back at the exit";
    if (HasFailure()) break;
  }
}

TEST_F(KeptState, WithoutTheOptionNothingIsReadOrWritten) {
  WriteFile(file(), Sample);
  ChildResult result = run("press 125\nstate\n", {});
  EXPECT_EQ(Value(ParseJsonLine(result.lines.at(0)), "Y"), "0");
  EXPECT_EQ(ReadFile(file()), Sample);
  fs::remove_all(folder());
  run("press 125\n", {});
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(KeptState, TheEnvironmentTurnsItOnAndHomeIsTheFallback) {
  options_.setEnv["TALLIX_KEEP_STATE"] = "1";
  options_.setEnv["XDG_STATE_HOME"] = "relative/path";   // not absolute: ignored
  ChildResult result = run("press 125\n", {});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_NE(ReadFile(root_ / "home" / ".local" / "state" / "tallix" / "state").find("X 4014000000000000\n"),
            std::string::npos);
}

// A damaged file: how it is made, and what the one line on stderr gives as the reason.
struct Damage {
  std::string name;
  std::function<void(const fs::path& file)> make;
  std::string reason;
  bool replacedAtExit = true;   // a directory in the file's place cannot be replaced
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// What the process does with a file it cannot use, for every way the file can be unusable (its text's
// faults are checked one by one on the text itself) and a few of the damaged texts.
std::vector<Damage> Damages() {
  auto text = [](std::string content) { return [content](const fs::path& f) { WriteFile(f, content); }; };
  return {
      {"Empty", text(""), "the file is empty"},
      {"LaterVersion", text(SampleWith("tallix-state 1", "tallix-state 2")), "written by a later version of Tallix (format 2)"},
      {"DigitsOutOfRange", text(SampleWith("DisplayDigits 6", "DisplayDigits 10")), "DisplayDigits is not 0 to 9"},
      {"TruncatedInALine", text(Sample.substr(0, 20)), "is cut off"},
      {"TooLarge", text(Sample + std::string(5000, '#')), "larger than a Tallix state file can be"},
      {"Directory", [](const fs::path& f) { fs::create_directories(f); }, "it is a directory", false},
      {"SymbolicLink",
       [](const fs::path& f) {
         WriteFile(f.parent_path() / "elsewhere", Sample);
         fs::create_symlink("elsewhere", f);
       },
       "it is a symbolic link"},
      {"Fifo", [](const fs::path& f) { fs::create_directories(f.parent_path()); mkfifo(f.c_str(), 0600); },
       "it is not a regular file"},
      {"NoPermission",
       [](const fs::path& f) {
         WriteFile(f, Sample);
         fs::permissions(f, fs::perms::none);
       },
       "it cannot be opened: Permission denied"},
  };
}

class DamagedFile : public KeptState, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, StartsFreshWithOneLineAndStaysUntilTheNormalExit) {
  GetParam().make(file());
  struct stat before;
  ASSERT_EQ(lstat(file().c_str(), &before), 0);
  const std::string contentBefore = fs::is_regular_file(fs::symlink_status(file())) ? ReadFile(file()) : "";

  options_.obeyFilePermissions = true;
  ChildProcess program({TALLIX_HEADLESS_PATH, "--keep-state"}, options_);
  program.write("state\n");
  std::optional<std::string> state = program.readLine();
  ASSERT_TRUE(state) << "no state line";
  EXPECT_EQ(*state, FreshState());

  // While the program runs the file is as it was.
  struct stat during;
  ASSERT_EQ(lstat(file().c_str(), &during), 0);
  EXPECT_EQ(during.st_ino, before.st_ino);
  EXPECT_EQ(during.st_mode, before.st_mode);
  if (fs::is_regular_file(fs::symlink_status(file()))) EXPECT_EQ(ReadFile(file()), contentBefore);

  int status = program.finish();
  const std::string expected = "tallix-headless: not using the kept state in " + file().string() + " (";
  const std::string& errors = program.errors();
  EXPECT_EQ(errors.rfind(expected, 0), 0u) << errors;
  EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
  EXPECT_NE(errors.find("); starting fresh\n"), std::string::npos) << errors;
  if (GetParam().replacedAtExit) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The normal exit keeps the fresh state in a file of its own.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(ReadFile(file()).rfind("tallix-state 1\nX 0000000000000000\n", 0), 0u);
  } else {
    EXPECT_EQ(status, 1) << "a state that could not be kept is a failure";
    EXPECT_NE(errors.find("tallix-headless: the state was not kept: "), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_directory(file()));
  }
  // The file a link pointed at is never written through it.
  if (fs::exists(folder() / "elsewhere")) EXPECT_EQ(ReadFile(folder() / "elsewhere"), Sample);
}

INSTANTIATE_TEST_SUITE_P(KeptState, DamagedFile, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return info.param.name; });

// strace stops the program at the n-th call of a system call of the write and kills it there, or makes
// the call fail as a full disk does.
class InterruptedWrite : public KeptState {
 protected:
  ChildResult runUnder(const std::string& inject, const std::string& script) {
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=write,fsync,rename,renameat,renameat2",
                                     "-e", "inject=" + inject, TALLIX_HEADLESS_PATH, "--keep-state"};
    return RunChild(argv, options_, script);
  }
  std::vector<std::string> leftOver() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (entry.path().filename() != "state") names.push_back(entry.path().filename());
    }
    return names;
  }
};

TEST_F(InterruptedWrite, AKilledWriteLeavesTheEarlierFileOrTheNewOneWhole) {
  ChildResult strace = RunChild({"strace", "-V"}, {}, "");
  ASSERT_EQ(strace.status, 0) << "strace is not installed (scripts/deps --test installs it)";
  // 5 ENTER: the new state differs from the sample in every register. What it writes when nothing
  // stops it:
  const std::string script = "press 125\npress 104\n";
  WriteFile(file(), Sample);
  ASSERT_EQ(run(script).status, 0);
  const std::string newer = ReadFile(file());
  ASSERT_NE(newer, Sample);
  struct Case {
    const char* inject;
    bool newFile;   // the rename happened before the kill
  } cases[] = {
      {"write:signal=SIGKILL:when=1", false},     // before the temporary file is written
      {"fsync:signal=SIGKILL:when=1", false},     // written, not yet on disk
      {"rename,renameat,renameat2:signal=SIGKILL:when=1", false},
      {"fsync:signal=SIGKILL:when=2", true},      // renamed, the folder not yet on disk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    fs::remove_all(folder());
    WriteFile(file(), Sample);
    ChildResult killed = runUnder(c.inject, script);
    EXPECT_NE(killed.status, 0) << "strace did not stop the program";
    std::string after = ReadFile(file());
    if (c.newFile) {
      EXPECT_EQ(after, newer);
    } else if (after != Sample) {
      // A kill at the rename may land just after it: then only the new file, whole, is allowed.
      EXPECT_EQ(after, newer);
      EXPECT_STREQ(c.inject, cases[2].inject) << "the earlier file changed";
    }
    // The next start reads whichever is there without a complaint, and its exit clears what the
    // killed one left.
    ChildResult next = run("state\n");
    EXPECT_EQ(next.errors, "");
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(leftOver(), std::vector<std::string>{});
  }
}

TEST_F(InterruptedWrite, AFullDiskLeavesTheEarlierFileAndNoTemporaryOne) {
  for (const char* inject : {"write:error=ENOSPC:when=1", "fsync:error=EIO:when=1"}) {
    SCOPED_TRACE(inject);
    fs::remove_all(folder());
    WriteFile(file(), Sample);
    ChildResult result = runUnder(inject, "press 125\npress 104\n");
    EXPECT_EQ(result.status, 1) << "a state that could not be kept is a failure";
    EXPECT_EQ(result.errors.rfind("tallix-headless: the state was not kept: ", 0), 0u) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_EQ(ReadFile(file()), Sample);
    EXPECT_EQ(leftOver(), std::vector<std::string>{});
  }
}

}  // namespace
