// The driver's own contract: the state line's keys and formats, JSON quoting, comments, script from
// standard input, bad lines, and ending with windows still open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "support/script.h"

namespace {

TEST(Driver, StateLineHasTheDocumentedKeysAndFormats) {
  // 1, ENTER, 3, ÷ leaves 1/3, whose %.17g text has all seventeen digits.
  ScriptResult result = RunScript("press 115\npress 104\npress 117\npress 132\nstate\n");
  ASSERT_EQ(result.json.size(), 1u);
  const JsonLine& state = result.json[0];
  const std::vector<std::string> keys = {"X", "Y", "Z", "T", "ShiftFlag", "HypFlag", "AngleMode", "NumberBase",
                                         "DisplayMode", "DisplayDigits", "DigitPrompt", "EntryActive", "ErrorId",
                                         "DisplayText", "panel", "annunciators"};
  EXPECT_EQ(state.keys, keys);
  for (const char* key : {"X", "Y", "Z", "T", "DisplayText", "panel", "annunciators"}) {
    EXPECT_TRUE(state.isString.at(key)) << key;
  }
  for (const char* key : {"ShiftFlag", "NumberBase", "DisplayDigits", "ErrorId"}) {
    EXPECT_FALSE(state.isString.at(key)) << key;
  }
  EXPECT_EQ(Value(state, "X"), "0.33333333333333331");
  EXPECT_EQ(Value(state, "NumberBase"), "10");
  EXPECT_EQ(Value(state, "DisplayDigits"), "4");
  EXPECT_EQ(Value(state, "DisplayText"), "0.3333");
  EXPECT_EQ(Value(state, "panel"), "0.3333");
}

TEST(Driver, ClipboardLineQuotesTextAndShowsNullWhenEmpty) {
  ScriptResult result = RunScript(
      "clipboard\n"
      "clipboard-set say \"hi\" \\ back\tslash \xC3\xA9\n"
      "clipboard\n");
  ASSERT_EQ(result.json.size(), 2u);
  EXPECT_EQ(result.run.lines[0], "{\"clipboard\": null}");
  EXPECT_EQ(Value(result.json[1], "clipboard"), "say \"hi\" \\ back\tslash \xC3\xA9");
}

TEST(Driver, ClipboardLineIsUtf8WhateverTheClipboardHolds) {
  HeadlessRun run = RunHeadless("clipboard-set \xFF" "a\xC3\nclipboard\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], "{\"clipboard\": \"\xEF\xBF\xBD" "a\xEF\xBF\xBD\"}");
}

TEST(Driver, SkipsCommentsAndBlankLinesAndReadsStandardInputAlike) {
  const std::string script = "# a comment\n\n   \npress 125\n  # indented comment\nstate\n";
  ScriptResult fromFile = RunScript(script);
  HeadlessRun fromStdin = RunHeadless(script, false, true);
  ASSERT_EQ(fromFile.json.size(), 1u);
  EXPECT_EQ(Value(fromFile.json[0], "DisplayText"), "5");
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.lines, fromFile.run.lines);
}

struct BadLine {
  const char* name;
  const char* line;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class BadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, StopsWithStatus2NamingTheLine) {
  HeadlessRun run = RunHeadless(std::string("state\n# fine so far\n") + GetParam().line + "\nstate\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("line 3"), std::string::npos) << run.errors;
  EXPECT_EQ(run.lines.size(), 1u) << "the state before the bad line is printed, none after it";
}

INSTANTIATE_TEST_SUITE_P(Driver, BadLineTest,
                         ::testing::Values(BadLine{"UnknownCommand", "frobnicate"},
                                           BadLine{"PositionCoveredByEnter", "press 113"},
                                           BadLine{"BlankPosition", "press 140"},
                                           BadLine{"OutsideTheKeypad", "press 154"},
                                           BadLine{"KeyCodeNotANumber", "press five"},
                                           BadLine{"ClickWithoutY", "click 10"},
                                           BadLine{"ClickNotANumber", "click 10 y"},
                                           BadLine{"UnknownKeyName", "key ctrl+nope"},
                                           BadLine{"UnknownMenuItem", "menu Edit Cut"},
                                           BadLine{"StateWithArguments", "state now"},
                                           BadLine{"FocusOutWithArguments", "focus-out now"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad line is quoted by its first 80 characters at most, control characters, NULs and backslashes
// escaped, so that the message is one short line whatever the script held.
TEST(Driver, BadLineIsQuotedShortAndEscaped) {
  struct Case {
    std::string line;
    std::string quoted;
  };
  const Case cases[] = {
      {std::string("frob\x01\0z\\\t", 9), "frob\\x01\\x00z\\x5c\\x09"},
      {"frob" + std::string(100, 'x'), "frob" + std::string(76, 'x') + "..."},
      // Never half a UTF-8 character: the e acute that straddles byte 80 is left out whole.
      {"frob" + std::string(75, 'x') + "\xC3\xA9" "y", "frob" + std::string(75, 'x') + "..."},
  };
  for (const Case& c : cases) {
    HeadlessRun run = RunHeadless(c.line + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "tallix-headless: line 1: unknown command: " + c.quoted + "\n");
  }
}

// Modifier prefixes are read in one pass: ten megabytes of them end in a moment, with or without a key.
TEST(Driver, KeyLineOfManyModifierPrefixes) {
  std::string prefixes;
  for (int i = 0; i < 1'000'000; ++i) prefixes += "ctrl+shift+";
  HeadlessRun run = RunHeadless("key " + prefixes + "a\nkey " + prefixes + "nope\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("line 2: unknown key: key ctrl+shift+ctrl+"), std::string::npos) << run.errors.substr(0, 200);
  EXPECT_LT(run.errors.size(), 200u);
}

// A screenshot that cannot be written stops the script with the system's reason and leaves nothing
// behind, not even a partial or temporary file.
TEST(Driver, ScreenshotThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
  namespace fs = std::filesystem;
  fs::path folder = ScratchPath("shots");
  fs::create_directories(folder / "taken");
  const std::pair<std::string, std::string> cases[] = {
      {(folder / "missing" / "a.png").string(), "No such file or directory"},
      {(folder / "taken").string(), "Is a directory"},
  };
  for (const auto& [path, reason] : cases) {
    HeadlessRun run = RunHeadless("screenshot " + path + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("cannot write the screenshot (" + reason + ")"), std::string::npos) << run.errors;
  }
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{folder / "taken"});

  fs::path good = folder / "good.png";
  EXPECT_EQ(RunHeadless("screenshot " + good.string() + "\n").status, 0);
  EXPECT_TRUE(fs::is_regular_file(good));
  // An ordinary file, as the umask allows (not the private mode of a temporary file).
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(unsigned(fs::status(good).permissions()), 0666u & ~unsigned(mask));
}

// Windows still open at the end are closed as by their close buttons, top one first, and the program
// ends normally.
TEST(Driver, EndsWithModalWindowsOpen) {
  for (const char* last : {"menu Help About Tallix...", "click 390 140"}) {
    SCOPED_TRACE(last);
    HeadlessRun run = RunHeadless(std::string("press 125\n") + last + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(Driver, CloseEndsTheProgram) {
  HeadlessRun run = RunHeadless("close\nstate\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.lines.empty()) << "nothing runs once the main window is gone";
}

}  // namespace
