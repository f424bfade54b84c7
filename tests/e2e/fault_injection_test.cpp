// Start-up, Copy and Paste when the system refuses what they ask for, through tallix-headless --fail:
// start-up ends quietly with status 0 before any window is shown, and Copy and Paste leave the stack,
// the display and the clipboard as a failed clipboard command must.
#include <gtest/gtest.h>

#include <utility>

#include "support/script.h"

namespace {

struct StartupFault {
  const char* fault;   // --fail argument
  bool mono;           // the monochrome face brush is made from a bitmap
};

void PrintTo(const StartupFault& c, std::ostream* os) { *os << c.fault; }

class StartupFaultTest : public ::testing::TestWithParam<StartupFault> {};

// The script would print a state line if the program ever reached its message loop.
TEST_P(StartupFaultTest, EndsStartUpWithStatus0AndNothingShown) {
  HeadlessRun run = RunHeadless("state\n", GetParam().mono, false, std::string("--fail ") + GetParam().fault);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.lines.empty()) << run.lines[0];
  EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartupFaultTest,
    ::testing::Values(StartupFault{"GetDC:1", false},             // the screen DC for the key faces
                      StartupFault{"GetDC:2", false},             // the screen DC for the colour count
                      StartupFault{"GetTextMetrics:1", false},
                      StartupFault{"CreateCompatibleDC:1", false},
                      StartupFault{"CreateCompatibleBitmap:1", false},
                      StartupFault{"CreateCompatibleBitmap:2", false},
                      StartupFault{"CreateCompatibleBitmap:3", false},
                      StartupFault{"CreateSolidBrush:1", false},  // the colour face brush
                      StartupFault{"CreateBitmap:1", true},       // the monochrome brush's pattern
                      StartupFault{"CreatePatternBrush:1", true},
                      StartupFault{"LoadCursor:2", false},        // the keypad cursor (the arrow is first)
                      StartupFault{"LoadAccelerators:1", false},
                      StartupFault{"LoadString:1", false},
                      StartupFault{"LocalAlloc:1", false},        // the class record
                      StartupFault{"RegisterClass:1", false}),
    [](const auto& info) {
      std::string name = info.param.fault;
      for (char& c : name) {
        if (c == ':') c = '_';
      }
      return name;
    });

// What start-up does not test: the arrow cursor. The program runs without it.
TEST(StartupFault, MissingArrowCursorIsNoFailure) {
  HeadlessRun run = RunHeadless("state\n", false, false, "--fail LoadCursor:1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.size(), 1u);
}

struct ClipboardFault {
  const char* name;
  const char* fault;
  const char* script;
  std::vector<std::pair<const char*, const char*>> state;   // fields of the final state line
  const char* clipboard;                                     // the clipboard line before it
};

void PrintTo(const ClipboardFault& c, std::ostream* os) { *os << c.name; }

class ClipboardFaultTest : public ::testing::TestWithParam<ClipboardFault> {};

TEST_P(ClipboardFaultTest, LeavesStackDisplayAndClipboardAsAFailedCommandMust) {
  const ClipboardFault& c = GetParam();
  HeadlessRun run = RunHeadless(c.script, false, false, std::string("--fail ") + c.fault);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], std::string("{\"clipboard\": ") + c.clipboard + "}");
  JsonLine state = ParseJsonLine(run.lines[1]);
  for (const auto& [key, value] : c.state) EXPECT_EQ(Value(state, key), value) << key;
}

// 3, ENTER, 4, + leaves 7 in X; Copy is asked for it with another program's text on the clipboard.
#define COPY_SEVEN "clipboard-set before\npress 117\npress 104\npress 124\npress 105\nmenu Edit Copy\nclipboard\nstate\n"
// 1, ENTER, 2, ENTER, 3 (an entry open), then Paste of 123.5.
#define PASTE_OVER_3 \
  "press 115\npress 104\npress 116\npress 104\npress 117\nclipboard-set 123.5\nmenu Edit Paste\nclipboard\nstate\n"

const std::vector<std::pair<const char*, const char*>> kSevenShown = {
    {"X", "7"}, {"Y", "0"}, {"DisplayText", "7.0000"}, {"EntryActive", "0"}};
// Nothing taken: the entry of 3 ends as ENTER would end it, and the stack is not lifted.
const std::vector<std::pair<const char*, const char*>> kThreeEntered = {
    {"X", "3"}, {"Y", "2"}, {"Z", "1"}, {"T", "0"}, {"DisplayText", "3.0000"}, {"EntryActive", "0"}};

INSTANTIATE_TEST_SUITE_P(
    Faults, ClipboardFaultTest,
    ::testing::Values(
        // Without the clipboard Copy does nothing at all.
        ClipboardFault{"CopyCannotOpen", "OpenClipboard", COPY_SEVEN, kSevenShown, "\"before\""},
        // The clipboard was emptied before the block was asked for, and nothing is put there.
        ClipboardFault{"CopyCannotAllocate", "GlobalAlloc:1", COPY_SEVEN, kSevenShown, "null"},
        ClipboardFault{"CopyCannotLock", "GlobalLock:1", COPY_SEVEN, kSevenShown, "null"},
        // ... so a Paste after it finds no text and leaves X alone (an empty text there read as 0).
        ClipboardFault{"PasteAfterACopyThatCouldNotAllocate", "GlobalAlloc:1",
                       "press 117\npress 104\npress 124\npress 105\nmenu Edit Copy\nmenu Edit Paste\nclipboard\nstate\n",
                       kSevenShown, "null"},
        ClipboardFault{"PasteCannotOpen", "OpenClipboard", PASTE_OVER_3, kThreeEntered, "\"123.5\""},
        // The block for the clipboard's text, and its lock: the clipboard then holds no text for us.
        ClipboardFault{"PasteGetsNoBlock", "GlobalAlloc:1", PASTE_OVER_3, kThreeEntered, "\"123.5\""},
        ClipboardFault{"PasteGetsNoLockedBlock", "GlobalLock:1", PASTE_OVER_3, kThreeEntered, "\"123.5\""},
        // Paste's own lock of the text it was given.
        ClipboardFault{"PasteCannotLock", "GlobalLock:2", PASTE_OVER_3, kThreeEntered, "\"123.5\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultOption, UnknownFunctionOrCountIsAUsageError) {
  for (const char* fault : {"CreateWindow", "GetDC:0", "GetDC:", "GetDC:x", "GetDC:-1"}) {
    HeadlessRun run = RunHeadless("state\n", false, false, std::string("--fail ") + fault);
    EXPECT_EQ(run.status, 2) << fault;
    EXPECT_TRUE(run.lines.empty()) << fault;
  }
}

}  // namespace
