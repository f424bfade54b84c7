// Mouse hit-testing at the pixels where keys begin and end: which key a click presses (told apart by its
// effect on a prepared state), which clicks press nothing, and the message box right of the last column.
#include <gtest/gtest.h>

#include <utility>

#include "support/script.h"

namespace {

struct Point {
  int x, y;
};

struct HitCase {
  const char* name;
  const char* setup;                 // script lines run before the click
  std::vector<Point> points;         // each clicked in a run of its own
  // Fields the click must change to these values; empty: the click presses nothing.
  std::vector<std::pair<const char*, const char*>> changes;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// Typing 5 opens an entry (X = 5); HEX selects the base in which A to F are digits.
constexpr const char* Typed5 = "press 125\n";
constexpr const char* Hex = "press 111\n";

const HitCase HitCases[] = {
    {"Row0LeftEdgeOfColumn0", Typed5, {{10, 140}}, {}},
    {"Row0InsideTheFKey", Typed5, {{11, 140}, {46, 140}}, {{"ShiftFlag", "1"}, {"annunciators", "f"}}},
    {"Row0EdgesAndGapBetweenColumns0And1", Typed5,
     {{47, 140}, {48, 140}, {49, 140}, {50, 140}, {51, 140}, {52, 140}}, {}},
    {"Row0InsideRollDown", Typed5, {{53, 140}}, {{"X", "0"}, {"T", "5"}, {"EntryActive", "0"}}},
    {"Row0InsideChsAtTheLastColumnsRightEdge", Typed5, {{382, 140}}, {{"X", "-5"}, {"DisplayText", "-5"}}},
    {"Column6TopEdgeOfRow5", Hex, {{280, 8}}, {}},
    {"Column6InsideD", Hex, {{280, 9}, {280, 17}, {280, 25}}, {{"X", "13"}, {"DisplayText", "D"}}},
    {"Column6EdgesAndGapBetweenRows5And4", Hex,
     {{280, 26}, {280, 27}, {280, 28}, {280, 29}, {280, 30}, {280, 31}, {280, 32}}, {}},
    {"Column6InsideA", Hex, {{280, 33}}, {{"X", "10"}, {"DisplayText", "A"}}},
    {"Column4AllOfTheTallEnterKeyIncludingTheRowGap", Typed5,
     {{179, 105}, {196, 105}, {214, 105}, {179, 123}, {196, 126}, {214, 128}, {179, 128}, {196, 129},
      {214, 140}, {179, 145}, {196, 145}, {214, 145}},
     {{"EntryActive", "0"}, {"DisplayText", "5.0000"}, {"X", "5"}, {"Y", "0"}}},
    {"Column4OutsideEnter", Typed5, {{196, 104}, {196, 146}, {178, 125}, {215, 125}, {178, 140}, {215, 110}}, {}},
    {"Column3TopEdgeOfRow0", Typed5, {{150, 128}}, {}},
    {"Column3InsideBackspace", Typed5, {{150, 129}}, {{"X", "0"}, {"EntryActive", "0"}}},
    {"BlankPositions", Typed5, {{100, 20}, {250, 45}}, {}},
    {"BottomMargin", Typed5, {{28, 150}, {300, 159}}, {}},
    // Beyond the window's picture (398 x 160 below a 20-pixel menu bar) the desktop takes the click: no
    // key, and no "KeyHit 2" box right of the window.
    {"BeyondTheWindow", Typed5, {{398, 140}, {500, 2}, {28, 160}, {398, 160}, {-1, 100}, {100, -21}}, {}},
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, ClickPressesTheExpectedKeyOrNothing) {
  const HitCase& c = GetParam();
  for (const Point& point : c.points) {
    SCOPED_TRACE("click " + std::to_string(point.x) + " " + std::to_string(point.y));
    std::string shot = ScratchPath(std::string(c.name) + std::to_string(point.x) + "_" + std::to_string(point.y) + ".png");
    ScriptResult result = RunScript(std::string(c.setup) + "state\nclick " + std::to_string(point.x) + " " +
                                    std::to_string(point.y) + "\nstate\nscreenshot " + shot + "\n");
    ASSERT_EQ(result.json.size(), 2u);
    const JsonLine& before = result.json[0];
    const JsonLine& after = result.json[1];
    if (c.changes.empty()) {
      EXPECT_EQ(after.values, before.values);
    } else {
      for (const auto& [key, value] : c.changes) EXPECT_EQ(Value(after, key), value) << key;
    }
    // No message box left the main window behind it.
    EXPECT_TRUE(IsMainWindowPicture(ReadPng(shot)));
  }
}

INSTANTIATE_TEST_SUITE_P(Keypad, HitTest, ::testing::ValuesIn(HitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Right of the last column every click brings up the "KeyHit 2" box and presses nothing; while the box
// is open the keypad takes no clicks; Enter closes it.
class RightStripTest : public ::testing::TestWithParam<Point> {};

TEST_P(RightStripTest, ShowsTheMessageBoxAndPressesNothing) {
  Point point = GetParam();
  std::string box = ScratchPath("box" + std::to_string(point.x) + "_" + std::to_string(point.y) + ".png");
  std::string after = ScratchPath("afterbox" + std::to_string(point.x) + "_" + std::to_string(point.y) + ".png");
  ScriptResult result = RunScript(std::string(Typed5) + "state\nclick " + std::to_string(point.x) + " " +
                                  std::to_string(point.y) + "\nstate\nscreenshot " + box +
                                  "\npress 126\nstate\nkey enter\nscreenshot " + after + "\npress 126\nstate\n");
  ASSERT_EQ(result.json.size(), 4u);
  EXPECT_EQ(result.json[1].values, result.json[0].values);
  EXPECT_EQ(result.json[2].values, result.json[0].values) << "a key was pressed while the box was open";
  Image boxPicture = ReadPng(box);
  ASSERT_FALSE(boxPicture.empty());
  EXPECT_FALSE(IsMainWindowPicture(boxPicture)) << "no message box came up";
  EXPECT_TRUE(IsMainWindowPicture(ReadPng(after))) << "Enter did not close the box";
  EXPECT_EQ(Value(result.json[3], "DisplayText"), "56");
}

INSTANTIATE_TEST_SUITE_P(Keypad, RightStripTest,
                         ::testing::Values(Point{383, 140}, Point{390, 2}, Point{397, 80}, Point{397, 159}),
                         [](const auto& info) {
                           return "At" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                         });

}  // namespace
