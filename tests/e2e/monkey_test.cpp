// Random scripts from fixed seeds thrown at the real tallix-headless: whatever is clicked, pressed,
// typed or pasted, the program must end normally, say nothing on stderr and keep its state sane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/script.h"

namespace {

// The keypad as the reference font lays it out: column c starts at 10 + 42c, row r (0 at the bottom)
// at 8 + 24(5 - r); keys are 37 x 18. Only used to aim clicks, never to predict an outcome.
constexpr int KeyLeft(int column) { return 10 + 42 * column; }
constexpr int KeyTop(int row) { return 8 + 24 * (5 - row); }
constexpr int KeyWidthPx = 37;
constexpr int KeyHeightPx = 18;

// KeyCodes the driver's `press` accepts: every position with a key of its own (113 lies under ENTER,
// rows 4 and 5 of columns 0 to 5 are the display panel).
std::vector<int> PressableCodes() {
  std::vector<int> codes;
  for (int code = 100; code <= 153; ++code) {
    int row = (code - 100) / 9, column = (code - 100) % 9;
    if (code == 113 || (row >= 4 && column <= 5)) continue;
    codes.push_back(code);
  }
  return codes;
}

class ScriptMaker {
 public:
  explicit ScriptMaker(unsigned seed) : random_(seed) {}

  std::string make(int commands) {
    while (count_ < commands) step();
    return out_.str();
  }
  int stateCommands() const { return states_; }
  int outputCommands() const { return states_ + clipboards_; }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <typename T>
  const T& oneOf(const std::vector<T>& items) {
    return items[size_t(pick(0, int(items.size()) - 1))];
  }

  void line(const std::string& text) {
    out_ << text << '\n';
    ++count_;
  }
  void click(int x, int y) { line("click " + std::to_string(x) + " " + std::to_string(y)); }

  void step() {
    int roll = pick(1, 100);
    if (roll <= 30) {
      clickNearAKeyCentre();
    } else if (roll <= 40) {
      clickAnywhere();
    } else if (roll <= 55) {
      line("press " + std::to_string(oneOf(codes_)));
    } else if (roll <= 62) {
      // f and a second key: the second functions, and FIX, SCI and ENG waiting for their digit.
      line("press 100");
      line("press " + std::to_string(oneOf(codes_)));
      if (chance(40)) {
        line("state");
        ++states_;
      }
    } else if (roll <= 74) {
      key();
    } else if (roll <= 80) {
      line(oneOf(menuItems_));
    } else if (roll <= 86) {
      line("clipboard-set" + clipboardText());
    } else if (roll <= 88) {
      line("clipboard");
      ++clipboards_;
    } else if (roll <= 90) {
      line("move " + std::to_string(pick(-20, 420)) + " " + std::to_string(pick(-30, 180)));
    } else if (roll <= 91) {
      closeAModalWindow();
    } else if (roll <= 92) {
      // The strip right of the last column: the "KeyHit 2" box.
      click(pick(383, 397), pick(0, 159));
    } else {
      line("state");
      ++states_;
    }
  }

  // Most clicks land on a key, a few pixels from its centre, so that the keys do act.
  void clickNearAKeyCentre() {
    int row = pick(0, 5), column = pick(0, 8);
    if (row >= 4 && column <= 5) row = pick(0, 3);
    int top = KeyTop(row), height = KeyHeightPx;
    if (column == 4 && row <= 1) top = KeyTop(1), height = KeyTop(0) + KeyHeightPx - KeyTop(1);
    click(KeyLeft(column) + KeyWidthPx / 2 + pick(-12, 12), top + height / 2 + pick(-5, 5));
  }

  // Edges, gaps, the menu bar (negative y), beyond the right and bottom edges, and far outside.
  void clickAnywhere() {
    if (chance(10)) {
      click(pick(-32768, 32767), pick(-32768, 32767));
    } else {
      click(pick(-20, 420), pick(-30, 180));
    }
  }

  void key() {
    static const std::vector<std::string> names = {
        "enter", "escape", "tab", "space", "up", "down", "left", "right", "f10", "insert",
        "a", "c", "e", "h", "p", "x", "0", "5", "9"};
    if (chance(35)) {
      line(chance(50) ? "key ctrl+insert" : "key shift+insert");
      return;
    }
    std::string combo;
    if (chance(15)) combo += "ctrl+";
    if (chance(15)) combo += "shift+";
    if (chance(25)) combo += "alt+";
    combo += chance(30) ? std::string(1, char('a' + pick(0, 25))) : oneOf(names);
    line("key " + combo);
  }

  // `close` is sent only where a modal window is certainly on top, so the main window stays open until
  // the script ends: Escape ends menu tracking and closes either modal box, then one box is opened.
  void closeAModalWindow() {
    for (int i = 0; i < 3; ++i) line("key escape");
    switch (pick(0, 2)) {
      case 0:
        line("key alt+h");
        line("key enter");
        break;
      case 1: line("menu Help About Tallix..."); break;
      default: click(pick(383, 397), pick(0, 159)); break;
    }
    line("close");
  }

  std::string clipboardText() {
    static const std::vector<std::string> fixed = {
        "", "0", "7", "42", "-3.25", "1e308", "1E-308", "9.99e999", "-1e-400", "1.5e", "e5", "FF", "ffff",
        "DEADBEEF", "10101", "0x1F", "12.34.56", "--5", "+7", " 12 ", "inf", "nan", "1,5",
        "é€π", "3€", "π", "\t9\x01\x02\x1b\x7f", "\x0b\x0c", "\xff\xfe\xc3", "0000000000000012.25",
        "00000000000000012.25"};
    if (chance(60)) {
      const std::string& text = oneOf(fixed);
      return text.empty() ? text : " " + text;
    }
    static const std::string alphabet = "0123456789ABCDEFabcdef.eE+- ";
    int length = oneOf(std::vector<int>{1, 5, 18, 19, 20, 21, 59, 60, 200});
    std::string text;
    for (int i = 0; i < length; ++i) text += alphabet[size_t(pick(0, int(alphabet.size()) - 1))];
    if (chance(20)) {
      int control = pick(1, 31);
      text[size_t(pick(0, length - 1))] = char(control == '\n' ? '\t' : control);   // one line stays one line
    }
    if (chance(10)) text += "é€π";
    return " " + text;
  }

  std::mt19937 random_;
  std::ostringstream out_;
  int count_ = 0;
  int states_ = 0;
  int clipboards_ = 0;
  const std::vector<int> codes_ = PressableCodes();
  const std::vector<std::string> menuItems_ = {"menu Edit Copy", "menu Edit Paste", "menu Help About Tallix..."};
};

// Characters of a UTF-8 text (the driver writes DisplayText's characters as UTF-8).
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

void ExpectNumberIn(const JsonLine& state, const char* key, std::initializer_list<int> allowed) {
  auto found = state.values.find(key);
  ASSERT_NE(found, state.values.end()) << key;
  ASSERT_TRUE(found->second.has_value()) << key;
  EXPECT_FALSE(state.isString.at(key)) << key;
  const std::string& text = *found->second;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  ASSERT_TRUE(!text.empty() && *end == '\0') << key << " = " << text;
  bool ok = false;
  for (int a : allowed) ok = ok || value == a;
  EXPECT_TRUE(ok) << key << " = " << value;
}

void CheckStateLine(const JsonLine& state) {
  for (const char* key : {"X", "Y", "Z", "T"}) {
    auto found = state.values.find(key);
    ASSERT_NE(found, state.values.end()) << key;
    ASSERT_TRUE(found->second.has_value() && state.isString.at(key)) << key;
    char* end = nullptr;
    std::strtod(found->second->c_str(), &end);
    EXPECT_TRUE(!found->second->empty() && *end == '\0') << key << " = " << *found->second;
  }
  for (const char* flag : {"ShiftFlag", "HypFlag", "DigitPrompt", "EntryActive"}) ExpectNumberIn(state, flag, {0, 1});
  ExpectNumberIn(state, "ErrorId", {0, 100, 101, 102, 103, 104, 105, 106, 107});
  ExpectNumberIn(state, "NumberBase", {10, 16, 2});
  ExpectNumberIn(state, "AngleMode", {0, 1, 2});
  ExpectNumberIn(state, "DisplayMode", {0, 1, 2});
  ExpectNumberIn(state, "DisplayDigits", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (const char* key : {"DisplayText", "panel", "annunciators"}) {
    auto found = state.values.find(key);
    ASSERT_NE(found, state.values.end()) << key;
    ASSERT_TRUE(found->second.has_value() && state.isString.at(key)) << key;
  }
  const std::string& text = *state.values.at("DisplayText");
  EXPECT_LE(CharacterCount(text), 59u) << text;
  if (Value(state, "ErrorId") == "0") EXPECT_EQ(Value(state, "panel"), text);
}

struct MonkeyCase {
  unsigned seed;
  bool mono;
};

void PrintTo(const MonkeyCase& c, std::ostream* os) { *os << "seed " << c.seed << (c.mono ? " --mono" : ""); }

class MonkeyTest : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyTest, RandomScriptNeitherCrashesNorBreaksTheState) {
  const MonkeyCase& c = GetParam();
  ScriptMaker maker(c.seed);
  std::string script = maker.make(3000);

  // Kept next to the test until the run has passed, so that a failing (or hanging) run can be replayed.
  std::filesystem::path kept = std::filesystem::path(MONKEY_SCRIPT_DIR) /
                               ("seed" + std::to_string(c.seed) + (c.mono ? "-mono" : "") + ".script");
  std::filesystem::create_directories(kept.parent_path());
  {
    std::ofstream out(kept, std::ios::binary);
    out << script;
  }

  HeadlessRun run = RunHeadless(script, c.mono);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  // Every state and clipboard command printed its line: the main window stayed open to the end.
  EXPECT_EQ(int(run.lines.size()), maker.outputCommands());
  int states = 0;
  for (const std::string& text : run.lines) {
    if (HasFatalFailure()) break;
    JsonLine json = ParseJsonLine(text);
    if (json.values.count("clipboard")) {
      EXPECT_EQ(json.keys.size(), 1u) << text;
      continue;
    }
    ++states;
    SCOPED_TRACE(text);
    CheckStateLine(json);
  }
  EXPECT_EQ(states, maker.stateCommands());

  if (HasFailure()) {
    std::cout << "monkey seed " << c.seed << (c.mono ? " (--mono)" : "") << " failed; replay with: "
              << TALLIX_HEADLESS_PATH << (c.mono ? " --mono" : "") << " --script " << kept.string() << "\n";
  } else {
    std::filesystem::remove(kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Values(MonkeyCase{1, false}, MonkeyCase{2, true}, MonkeyCase{1990, false},
                                           MonkeyCase{1990, true}, MonkeyCase{31337, false},
                                           MonkeyCase{424242, true}),
                         [](const auto& info) {
                           return "Seed" + std::to_string(info.param.seed) + (info.param.mono ? "Mono" : "Colour");
                         });

}  // namespace
