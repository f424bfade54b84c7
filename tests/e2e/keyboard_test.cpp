// Keyboard entry through tallix-headless: every key of the map typed gives what a click on its key
// gives, state and pixels alike; without --keyboard typing changes nothing; keys with Ctrl or Alt keep
// their menu and accelerator meaning; the driver's `type` command.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/script.h"

namespace {

// One step of a session: a typed key (its keysym name for `key`, its character for `type`, 0 when
// `type` cannot write it), or a click only (name nullptr) where the keyboard has no key.
struct Step {
  const char* name;
  char character;
  int keyCode;
};

// Every key of the map once, in an order where each key changes what the calculator shows or holds:
// 2.5 ENTER 3.7 ← y↑x gives 15.625, then arithmetic, the stack keys, the functions, the prefixes, and the
// hexadecimal digits once HEX (which has no key of its own on the keyboard) is clicked, in two numbers
// of at most four digits.
const Step Steps[] = {
    {"2", '2', 116},          {"period", '.', 107},    {"5", '5', 125},       {"enter", 0, 104},
    {"3", '3', 117},          {"comma", ',', 107},     {"7", '7', 133},       {"backspace", 0, 103},
    {"asciicircum", '^', 120}, {"1", '1', 115},        {"equal", '=', 104},   {"plus", '+', 105},
    {"asterisk", '*', 123},   {"4", '4', 124},         {"minus", '-', 114},   {"6", '6', 126},
    {"slash", '/', 132},      {"x", 'x', 102},         {"r", 'r', 101},       {"9", '9', 135},
    {"0", '0', 106},          {"n", 'n', 108},         {"q", 'q', 127},       {"8", '8', 134},
    {"s", 's', 129},          {"c", 'c', 130},         {"t", 't', 131},       {"h", 'h', 128},
    {"s", 's', 129},          {"exclam", '!', 109},    {"f", 'f', 100},       {"8", '8', 134},
    {"3", '3', 117},          {"e", 'e', 122},         {nullptr, 0, 111},     {"shift+a", 'A', 142},
    {"shift+b", 'B', 143},    {"shift+c", 'C', 144},   {nullptr, 0, 104},     {"shift+d", 'D', 151},
    {"shift+e", 'E', 152},    {"shift+f", 'F', 153},
};

enum class Input { Clicks, KeyCommands, TypeCommands, ClicksOnly };

// The session as one script, with the state and a screenshot after every step. ClicksOnly leaves the
// typed steps out: what a run must show when typing does nothing.
std::string SessionScript(Input input, const std::string& stem) {
  std::string script;
  int index = 0;
  for (const Step& step : Steps) {
    if (step.name == nullptr || input == Input::Clicks) {
      script += "press " + std::to_string(step.keyCode) + "\n";
    } else if (input == Input::TypeCommands && step.character != 0) {
      script += std::string("type ") + step.character + "\n";
    } else if (input != Input::ClicksOnly) {
      script += std::string("key ") + step.name + "\n";
    }
    script += "state\nscreenshot " + stem + std::to_string(index++) + ".png\n";
  }
  return script;
}

struct Session {
  std::vector<std::string> states;
  std::vector<Image> pictures;
};

Session RunSession(Input input, bool keyboard, const std::string& stem) {
  std::vector<std::string> argv = {TALLIX_HEADLESS_PATH};
  if (keyboard) argv.push_back("--keyboard");
  ChildOptions options;
  options.unsetEnv = {"TALLIX_KEYBOARD", "TALLIX_KEEP_STATE"};
  ChildResult result = RunChild(argv, options, SessionScript(input, ScratchPath(stem)));
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  Session session;
  session.states = result.lines;
  for (size_t i = 0; i < std::size(Steps); ++i) {
    session.pictures.push_back(ReadPng(ScratchPath(stem) + std::to_string(i) + ".png"));
  }
  return session;
}

std::string StepName(size_t i) {
  const Step& step = Steps[i];
  return "step " + std::to_string(i) + " (" + (step.name ? step.name : "click") + ", KeyCode " +
         std::to_string(step.keyCode) + ")";
}

void ExpectSameSessions(const Session& got, const Session& wanted) {
  ASSERT_EQ(got.states.size(), std::size(Steps));
  ASSERT_EQ(wanted.states.size(), std::size(Steps));
  for (size_t i = 0; i < std::size(Steps); ++i) {
    EXPECT_EQ(got.states[i], wanted.states[i]) << StepName(i);
    ASSERT_FALSE(got.pictures[i].empty()) << StepName(i);
    EXPECT_TRUE(got.pictures[i].width == wanted.pictures[i].width &&
                got.pictures[i].pixels == wanted.pictures[i].pixels)
        << StepName(i) << ": the pictures differ";
  }
}

TEST(Keyboard, EveryKeyOfTheMapTypedDoesWhatAClickOnItsKeyDoes) {
  Session clicked = RunSession(Input::Clicks, false, "clicked");
  ASSERT_EQ(clicked.states.size(), std::size(Steps));
  // The session is only a test of the map when every step shows in the state.
  for (size_t i = 1; i < std::size(Steps); ++i) {
    EXPECT_NE(clicked.states[i], clicked.states[i - 1]) << StepName(i) << " changes nothing";
  }
  {
    SCOPED_TRACE("key commands");
    ExpectSameSessions(RunSession(Input::KeyCommands, true, "keys"), clicked);
  }
  {
    SCOPED_TRACE("type commands");
    ExpectSameSessions(RunSession(Input::TypeCommands, true, "typed"), clicked);
  }
}

TEST(Keyboard, WithoutTheOptionTypingChangesNothing) {
  Session clicksOnly = RunSession(Input::ClicksOnly, false, "only");
  ExpectSameSessions(RunSession(Input::KeyCommands, false, "untyped"), clicksOnly);
}

TEST(Keyboard, TheEnvironmentTurnsItOnAndOnlyOneTurnsIt) {
  struct Case {
    const char* value;
    const char* displayText;
    bool complaint;
  } cases[] = {{"1", "7", false}, {"0", "0.0000", false}, {"", "0.0000", false}, {"yes", "0.0000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TALLIX_KEYBOARD=") + c.value);
    ChildOptions options;
    options.setEnv = {{"TALLIX_KEYBOARD", c.value}};
    ChildResult result = RunChild({TALLIX_HEADLESS_PATH}, options, "type 7\nstate\n");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(Value(ParseJsonLine(result.lines[0]), "DisplayText"), c.displayText);
    if (c.complaint) {
      EXPECT_EQ(result.errors, "tallix-headless: TALLIX_KEYBOARD=yes ignored: 1 turns it on, 0 leaves it off\n");
    } else {
      EXPECT_EQ(result.errors, "");
    }
  }
}

// With typing on, a key held with Ctrl or Alt is still a command: it types nothing, and the accelerators
// and the menu bar's keys work as without the option.
TEST(Keyboard, CtrlAndAltKeepTheirMeaning) {
  ChildResult result = RunChild({TALLIX_HEADLESS_PATH, "--keyboard"}, {},
                                "type 5\n"
                                "key ctrl+s\nkey alt+s\nkey ctrl+shift+a\nkey alt+1\nkey ctrl+equal\nkey ctrl+enter\n"
                                "state\n"
                                "key ctrl+insert\nclipboard\n"         // Copy
                                "key alt+e\nkey enter\nclipboard\n"    // the Edit menu by its mnemonic, then Copy
                                "state\n"
                                "clipboard-set 42\nkey shift+insert\n"  // Paste
                                "state\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_EQ(result.lines.size(), 5u);
  JsonLine afterCommands = ParseJsonLine(result.lines[0]);
  EXPECT_EQ(Value(afterCommands, "DisplayText"), "5");
  EXPECT_EQ(Value(afterCommands, "EntryActive"), "1");
  EXPECT_EQ(Value(afterCommands, "X"), "5");
  EXPECT_EQ(Value(afterCommands, "Y"), "0");
  EXPECT_EQ(Value(afterCommands, "ShiftFlag"), "0");
  EXPECT_EQ(Value(ParseJsonLine(result.lines[1]), "clipboard"), "5");
  EXPECT_EQ(Value(ParseJsonLine(result.lines[2]), "clipboard"), "5");
  EXPECT_EQ(result.lines[3], result.lines[0]) << "neither the menu's letter nor its Enter was typed";
  EXPECT_EQ(Value(ParseJsonLine(result.lines[4]), "X"), "42");
}

TEST(Keyboard, TypingWhileTheAboutBoxIsOpenReachesNoKey) {
  ChildResult result = RunChild({TALLIX_HEADLESS_PATH, "--keyboard"}, {},
                                "type 5\nmenu Help About Tallix...\ntype 7+\nkey enter\nstate\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(Value(ParseJsonLine(result.lines[0]), "DisplayText"), "5") << "Enter closed the box and typed nothing";
}

TEST(Keyboard, TypeRefusesWhatNoKeyTypes) {
  for (const char* line : {"type", "type \xC3\xA9", "type 1\t2"}) {
    SCOPED_TRACE(line);
    ChildResult result = RunChild({TALLIX_HEADLESS_PATH, "--keyboard"}, {}, std::string("state\n") + line + "\nstate\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("line 2"), std::string::npos) << result.errors;
    EXPECT_EQ(result.lines.size(), 1u);
  }
}

}  // namespace
