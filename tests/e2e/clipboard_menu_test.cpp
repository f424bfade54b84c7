// Copy, paste, the menu, the accelerators and the About box, each case a script whose last line of
// output (a state or clipboard line) must hold the expected values.
#include <gtest/gtest.h>

#include <utility>

#include "support/script.h"

namespace {

struct ScriptCase {
  const char* name;
  const char* script;
  std::vector<std::pair<const char*, const char*>> expect;   // fields of the last output line
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// 3, ENTER, 4, + leaves 7 in X.
#define SEVEN "press 117\npress 104\npress 124\npress 105\n"
// 1, ENTER, 0, ÷ shows "Divide by 0" with X = 0 and Y = 1.
#define DIVIDE_BY_ZERO "press 115\npress 104\npress 106\npress 132\n"
// 1, ENTER, 2, ENTER, 3: X = 3, Y = 2, Z = 1, T = 0, an entry open.
#define STACK_321 "press 115\npress 104\npress 116\npress 104\npress 117\n"

const ScriptCase Cases[] = {
    {"CopyWithCtrlInsert", SEVEN "key ctrl+insert\nclipboard\n", {{"clipboard", "7.0000"}}},
    {"CopyWithTheEditMenu", SEVEN "menu Edit Copy\nclipboard\n", {{"clipboard", "7.0000"}}},
    {"CopyDuringAnEntryTakesTheTextAsTyped", "press 115\npress 116\npress 107\npress 125\nmenu Edit Copy\nclipboard\n",
     {{"clipboard", "12.5"}}},
    // FIX 9 and -123456789.123: a 20-character text, longer than the usual 20-byte block holds.
    {"CopyOfALongTextTakesItWhole",
     "press 100\npress 123\npress 135\n"
     "press 115\npress 116\npress 117\npress 124\npress 125\npress 126\npress 133\npress 134\npress 135\n"
     "press 107\npress 115\npress 116\npress 117\npress 104\npress 108\nkey ctrl+insert\nclipboard\n",
     {{"clipboard", "-123456789.123000000"}}},
    {"ErrorShowsItsMessageInThePanel", DIVIDE_BY_ZERO "state\n",
     {{"ErrorId", "100"}, {"panel", "Divide by 0"}, {"DisplayText", "0.0000"}, {"X", "0"}, {"Y", "1"}}},
    {"CopyWhileAnErrorShowsTakesTheNumberNotTheMessage", DIVIDE_BY_ZERO "key ctrl+insert\nclipboard\n",
     {{"clipboard", "0.0000"}}},
    // Shift+Insert is Paste, as the menu shows: it takes the clipboard (and leaves it as it was) instead
    // of overwriting it with the display, and redraws the panel like the menu item.
    {"ShiftInsertPastesAndKeepsTheClipboard", SEVEN "clipboard-set 9\nkey shift+insert\nclipboard\n",
     {{"clipboard", "9"}}},
    {"ShiftInsertPastesIntoX", STACK_321 "clipboard-set 9\nkey shift+insert\nstate\n",
     {{"X", "9"}, {"Y", "2"}, {"DisplayText", "9.0000"}, {"panel", "9.0000"}, {"EntryActive", "0"}}},
    {"InsertWithBothModifiersDoesNothing", "clipboard-set 9\nkey ctrl+shift+insert\nstate\n",
     {{"X", "0"}, {"EntryActive", "0"}}},
    {"PasteReplacesXOnly", STACK_321 "clipboard-set 123.5\nmenu Edit Paste\nstate\n",
     {{"X", "123.5"}, {"Y", "2"}, {"Z", "1"}, {"T", "0"}, {"DisplayText", "123.5000"}, {"EntryActive", "0"}}},
    {"PasteReadsHexInBase16", "press 111\nclipboard-set FF\nmenu Edit Paste\nstate\n",
     {{"X", "255"}, {"DisplayText", "00FF"}}},
    {"PasteFindsNoDecimalNumberInHexText", "press 117\nclipboard-set FF\nmenu Edit Paste\nstate\n",
     {{"X", "0"}, {"DisplayText", "0.0000"}}},
    {"PasteReadsTheTypesetMinusSign", "clipboard-set \xE2\x88\x92" "12.5\nmenu Edit Paste\nstate\n",
     {{"X", "-12.5"}, {"DisplayText", "-12.5000"}}},
    {"PasteTakesNineteenCharacters", "clipboard-set 0000000000000012.25\nmenu Edit Paste\nstate\n",
     {{"X", "12.25"}, {"DisplayText", "12.2500"}}},
    {"PasteIgnoresTwentyCharactersAndActsAsEnter", "press 117\nclipboard-set 00000000000000012.25\nmenu Edit Paste\nstate\n",
     {{"X", "3"}, {"DisplayText", "3.0000"}, {"EntryActive", "0"}}},
    {"PasteWhileAnErrorShowsOnlyClearsItAfterTakingX", DIVIDE_BY_ZERO "clipboard-set 42\nmenu Edit Paste\nstate\n",
     {{"ErrorId", "0"}, {"X", "42"}, {"Y", "1"}, {"EntryActive", "1"}, {"DisplayText", "42.000000000"},
      {"panel", "42.000000000"}}},
    {"PasteKeepsTheShift", "press 100\nclipboard-set 8\nmenu Edit Paste\nstate\n",
     {{"ShiftFlag", "1"}, {"X", "8"}, {"annunciators", "f"}}},
    {"AnnunciatorsAllTogether", "press 100\npress 133\npress 111\npress 128\npress 100\nstate\n",
     {{"annunciators", "hyp rad H f"}, {"HypFlag", "1"}, {"AngleMode", "1"}, {"NumberBase", "16"}}},
    {"AnnunciatorsGradsAndBinary", "press 100\npress 134\npress 112\nstate\n", {{"annunciators", "grd B"}}},
    {"AnnunciatorsShiftAlone", "press 100\nstate\n", {{"annunciators", "f"}}},
    {"NoAnnunciatorsAtStart", "state\n", {{"annunciators", ""}, {"DisplayText", "0.0000"}}},
};

class ClipboardMenuTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ClipboardMenuTest, LastLineHoldsTheExpectedValues) {
  const ScriptCase& c = GetParam();
  ScriptResult result = RunScript(c.script);
  ASSERT_FALSE(result.json.empty());
  for (const auto& [key, value] : c.expect) EXPECT_EQ(Value(result.json.back(), key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(Script, ClipboardMenuTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The About box: opened from the Help menu with the mouse or the keyboard, closed each way; while it is open the keypad takes no
// clicks, and afterwards it does again.
struct AboutCase {
  const char* name;
  const char* open;
  const char* close;
};

void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }

// The OK button's centre: dialog units (46 + 15, 102 + 7) at 7/4 and 16/8 pixels a unit.
const AboutCase AboutCases[] = {
    {"HelpMenuThenOk", "menu Help About Tallix...", "click 106 218"},
    {"HelpMenuThenEnter", "menu Help About Tallix...", "key enter"},
    {"HelpMenuThenEscape", "menu Help About Tallix...", "key escape"},
    {"HelpMenuThenSpace", "menu Help About Tallix...", "key space"},
    {"KeyboardMenuThenEnter", "key alt+h\nkey enter", "key enter"},
    {"HelpMenuThenCloseButton", "menu Help About Tallix...", "close"},
};

class AboutBoxTest : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutBoxTest, OpensModalAndCloses) {
  const AboutCase& c = GetParam();
  std::string open = ScratchPath(std::string(c.name) + "_open.png");
  std::string closed = ScratchPath(std::string(c.name) + "_closed.png");
  ScriptResult result = RunScript(std::string(c.open) + "\nscreenshot " + open + "\npress 125\nstate\n" + c.close +
                                  "\nscreenshot " + closed + "\npress 125\nstate\n");
  ASSERT_EQ(result.json.size(), 2u);
  Image box = ReadPng(open);
  ASSERT_FALSE(box.empty());
  EXPECT_FALSE(IsMainWindowPicture(box)) << "the About box did not open";
  EXPECT_EQ(Value(result.json[0], "X"), "0") << "the keypad took a click under the About box";
  EXPECT_TRUE(IsMainWindowPicture(ReadPng(closed))) << "the About box did not close";
  EXPECT_EQ(Value(result.json[1], "X"), "5");
}

INSTANTIATE_TEST_SUITE_P(Menu, AboutBoxTest, ::testing::ValuesIn(AboutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Going to another program and back (Alt+Tab) ends any menu mode, so the first keypad click afterwards
// presses its key instead of only leaving the menu.
struct FocusCase {
  const char* name;
  const char* enter;   // the line that puts the menu in its mode
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

const FocusCase FocusCases[] = {
    {"BarSelectedWithF10", "key f10"},
    {"PopupOpenedWithAltE", "key alt+e"},
    {"PopupOpenedWithTheMouse", "click 10 -10"},
};

class MenuFocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MenuFocusTest, LosingTheFocusEndsTheMenuAndTheNextClickCounts) {
  std::string menuGone = ScratchPath(std::string(GetParam().name) + "_focus.png");
  std::string start = ScratchPath(std::string(GetParam().name) + "_start.png");
  ScriptResult result = RunScript("screenshot " + start + "\n" + GetParam().enter +
                                  "\nfocus-out\nfocus-in\nscreenshot " + menuGone + "\npress 125\nstate\n");
  ASSERT_EQ(result.json.size(), 1u);
  EXPECT_EQ(Value(result.json[0], "X"), "5") << "the click after coming back was lost";
  Image before = ReadPng(start), after = ReadPng(menuGone);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.pixels, before.pixels) << "the menu bar or a popup is still drawn";
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuFocusTest, ::testing::ValuesIn(FocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
