// The system tests' fixture for the real program: an X server of its own, the program started in it,
// clicks and keys through xdotool, the clipboard through xclip, and the driver's pictures to compare with.
#ifndef TALLIX_TESTS_SYSTEM_TALLIX_FIXTURE_H
#define TALLIX_TESTS_SYSTEM_TALLIX_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "layout.h"

inline const Layout* TheLayout(std::string* error) {
  static std::string why;
  static std::optional<Layout> layout = ProbeLayout(&why);
  *error = why;
  return layout ? &*layout : nullptr;
}

class TallixTest : public ::testing::Test {
 protected:
  // On a screen of Xvfb's WIDTHxHEIGHTxDEPTH.
  explicit TallixTest(const std::string& screen = "1024x768x24") : display_({}, screen) {}

  void SetUp() override {
    if (!display_.ok()) FAIL() << display_.error();
    for (const char* tool : {"xdotool", "xclip"})
      if (FindTool(tool).empty()) FAIL() << tool << " is not installed (scripts/deps installs it)";
    std::string error;
    layout_ = TheLayout(&error);
    ASSERT_NE(layout_, nullptr) << error;
    char pattern[] = "/tmp/tallix-system-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    temp_ = pattern;
    // Where the program's instances meet: the test's own, so that a program the test kills leaves
    // nothing behind.
    runtime_ = temp_ + "/runtime";
    ASSERT_TRUE(std::filesystem::create_directory(runtime_));
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    program_.reset();
    if (!temp_.empty()) std::filesystem::remove_all(temp_);
  }

  // Starts tallix (with `options` on its command line and `env` added to its environment) and waits
  // until its window is up and the program waits for input.
  void start(int scale = 1, const std::vector<std::string>& options = {}, const EnvChanges& extraEnv = {}) {
    scale_ = scale;
    EnvChanges env = display_.env();
    env["TALLIX_SCALE"] = std::to_string(scale);
    env["XDG_RUNTIME_DIR"] = runtime_;
    env.insert(extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argv{TALLIX_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    program_ = std::make_unique<Child>(argv, env);
    ASSERT_TRUE(program_->started());
    main_ = display_.waitWindow("Tallix");
    ASSERT_NE(main_, 0u) << "no window; stderr: " << program_->err();
    ASSERT_TRUE(settled());
  }

  // The program has handled everything and drawn the result.
  bool settled() {
    return WaitIdle(program_->pid()) && display_.stableCapture(main_).has_value();
  }

  // A left click at a client point of the main window, at the centre of that program pixel.
  void click(ClientPoint p) {
    ASSERT_NO_FATAL_FAILURE(clickWithoutWaiting(p));
    ASSERT_TRUE(settled());
  }
  // The same, not waiting for the program to handle it.
  void clickWithoutWaiting(ClientPoint p) {
    int x = (layout_->clientX + p.x) * scale_ + scale_ / 2;
    int y = (layout_->clientY + p.y) * scale_ + scale_ / 2;
    RunResult r = RunCommand({"xdotool", "mousemove", "--window", std::to_string(main_), std::to_string(x),
                       std::to_string(y), "click", "1"},
                      display_.env());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void press(int keyCode) { click(layout_->keyCentre(keyCode)); }
  // The same click as the driver's script command.
  std::string pressLine(int keyCode) const {
    ClientPoint p = layout_->keyCentre(keyCode);
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }

  // A key combination as xdotool names it, to the window that has the keyboard.
  void key(const std::string& combo) {
    RunResult r = RunCommand({"xdotool", "key", "--clearmodifiers", combo}, display_.env());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(WaitIdle(program_->pid()));
  }

  // Text typed as xdotool types it, key by key with Shift where a character needs it.
  void type(const std::string& text) {
    RunResult r = RunCommand({"xdotool", "type", "--clearmodifiers", "--delay", "20", text}, display_.env());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(WaitIdle(program_->pid()));
  }

  std::string readClipboard(const char* selection = "clipboard") {
    return RunCommand({"xclip", "-o", "-selection", selection}, display_.env(), 5s).out;
  }

  // The driver's picture of its active window after `script` (run with `options`).
  std::optional<Picture> reference(const std::string& script, const std::vector<std::string>& options = {}) {
    std::string file = temp_ + "/reference.png";
    std::filesystem::remove(file);
    std::vector<std::string> argv{TALLIX_HEADLESS_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    RunResult r = RunCommand(argv, {}, 20s, script + "screenshot " + file + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadPng(file);
  }

  // Waits until the window shows `picture` with every pixel as a scale × scale block.
  void expectShows(unsigned long window, const std::optional<Picture>& picture) {
    ASSERT_TRUE(picture) << "the driver wrote no screenshot";
    Picture wanted = Enlarged(*picture, scale_);
    std::optional<Picture> shown;
    bool same = WaitFor([&] { return (shown = display_.capture(window)) && *shown == wanted; }, 5s);
    EXPECT_TRUE(same) << (shown ? Difference(*shown, wanted) : std::string("window not viewable"));
  }

  VirtualDisplay display_;
  const Layout* layout_ = nullptr;
  std::string temp_, runtime_;
  std::unique_ptr<Child> program_;
  unsigned long main_ = 0;
  int scale_ = 1;
};

#endif  // TALLIX_TESTS_SYSTEM_TALLIX_FIXTURE_H
