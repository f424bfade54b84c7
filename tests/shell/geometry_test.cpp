// The keypad geometry's 16-bit arithmetic: the reference metrics and the truncation of each step.
#include <gtest/gtest.h>

#include "shell/geometry.h"

namespace {

// Pins the keypad layout for two character cell sizes. SetMetrics writes the globals CharWidth and
// CharHeight, which the layout functions work from, so each test sets them before it asks for a
// size. The first test spells out a whole layout in pixels; the second takes odd metrics, where a
// fraction kept too long would show.
class GeometryTest : public ::testing::Test {
 protected:
  void SetMetrics(int16_t width, int16_t height) {
    CharWidth = width;
    CharHeight = height;
  }
};

TEST_F(GeometryTest, SystemFontMetricsGiveTheReferenceLayout) {
  SetMetrics(7, 16);
  EXPECT_EQ(KeyWidth(), 37);
  EXPECT_EQ(ColumnPitch(), 42);
  EXPECT_EQ(LeftMargin(), 10);
  EXPECT_EQ(RowPitch(), 24);
  EXPECT_EQ(KeyHeight(), 18);
  EXPECT_EQ(TopMargin(), 8);
  EXPECT_EQ(KeypadWidth(), 398);
  EXPECT_EQ(KeypadHeight(), 160);

  // Columns step right by ColumnPitch, 10 + 8 * 42 = 346; rows count upwards, so tops fall by
  // RowPitch, 128 - 5 * 24 = 8.
  const int columnLefts[9] = {10, 52, 94, 136, 178, 220, 262, 304, 346};
  const int rowTops[6] = {128, 104, 80, 56, 32, 8};  // row 0 (bottom) to row 5
  for (int column = 0; column < 9; ++column) {
    for (int row = 0; row < 6; ++row) {
      RECT rect = KeyRect(row, column);
      EXPECT_EQ(rect.left, columnLefts[column]) << row << "," << column;
      EXPECT_EQ(rect.right, columnLefts[column] + 37) << row << "," << column;
      EXPECT_EQ(rect.top, rowTops[row]) << row << "," << column;
      EXPECT_EQ(rect.bottom, rowTops[row] + 18) << row << "," << column;
    }
  }

  // One column wide but two rows high: from the top of row 1 to the bottom of row 0, 128 + 18 =
  // 146.
  RECT enter = EnterRect();
  EXPECT_EQ(enter.left, 178);
  EXPECT_EQ(enter.top, 104);
  EXPECT_EQ(enter.right, 215);
  EXPECT_EQ(enter.bottom, 146);

  // The result lands in the global DisplayRect, so the call must come before the reads.
  ComputeDisplayRect();
  EXPECT_EQ(DisplayRect.left, 31);
  EXPECT_EQ(DisplayRect.top, 8);
  EXPECT_EQ(DisplayRect.right, 241);
  EXPECT_EQ(DisplayRect.bottom, 40);

  ComputeKeypadRect();
  EXPECT_EQ(KeypadRect.left, 0);
  EXPECT_EQ(KeypadRect.top, 0);
  EXPECT_EQ(KeypadRect.right, 398);
  EXPECT_EQ(KeypadRect.bottom, 160);

  POINT origin = BrushOrigin();
  EXPECT_EQ(origin.x, 10);
  EXPECT_EQ(origin.y, 128);
}

TEST_F(GeometryTest, EveryStepTruncatesBeforeTheNextUsesIt) {
  SetMetrics(9, 17);
  EXPECT_EQ(RowPitch(), 25);   // 25.5 truncated
  EXPECT_EQ(KeyHeight(), 18);  // three quarters of 25, not of 25.5 (which would give 19)
  EXPECT_EQ(TopMargin(), 8);
  EXPECT_EQ(KeyWidth(), 48);   // 48.6 truncated
  EXPECT_EQ(LeftMargin(), 13); // 13.5 truncated
  // The truncated margin is what gets doubled: 2 * (243 + 13) = 512, where 13.5 would give 513.
  EXPECT_EQ(KeypadWidth(), 2 * (27 * 9 + 13));
  EXPECT_EQ(KeypadHeight(), 2 * (3 * 25 + 8));
  RECT enter = EnterRect();
  EXPECT_EQ(enter.bottom - enter.top, RowPitch() + KeyHeight());
}

}  // namespace
