// Tests of ParseEntry in bases 10, 16 and 2.
#include <cmath>
#include <cstring>
#include <limits>

#include "calc_test_support.h"

namespace {

// Puts a text in DisplayText and a base in NumberBase, the two inputs of ParseEntry, and checks
// the number it leaves in X. Base 10 reads a decimal number with correct rounding and goes to
// infinity when it is too large. Bases 16 and 2 read whole numbers and stop at a limit instead. In
// each base, reading ends at the first character that does not fit, and what came before it
// counts.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ParseCase {
  int16_t base;
  const char* text;
  double x;
};

// An exponent marker without digits is ignored, so 12.5E- is 12.5. In base 16 the limit is the
// same on both sides: -80000000 gives -2147483647, not one less, and FFFF is 65535, not -1. In
// base 2 the text 102 stops at the 2 and leaves binary 10, which is 2.
const ParseCase kParseCases[] = {
    {10, "", 0},
    {10, "-", 0},
    {10, ".", 0},
    {10, "-.", 0},
    {10, ".E5", 0},
    {10, "12.5E", 12.5},
    {10, "12.5E-", 12.5},
    {10, "1E5.", 100000},
    {10, "12abc", 12},
    {10, "abc", 0},
    {10, "1d3", 1000},
    {10, "1D-2", 0.01},
    {10, "2e+2", 200},
    {10, " \t\n\v\f\r+7", 7},
    {10, "-0.5", -0.5},
    {10, "1E400", kInf},
    {10, "-1E400", -kInf},
    {10, "1E-400", 0},
    {10, "4.9406564584124654E-324", 4.9406564584124654e-324},
    {10, "0.1", 0.1},
    {10, "2.2250738585072011E-308", 2.2250738585072011e-308},
    // Halfway between two doubles by a digit far behind: correctly rounded, not truncated.
    {10, "9007199254740993.0000000000000001", 9007199254740994.0},
    {10, "9007199254740993", 9007199254740992.0},
    {10, "000000000000000000000000000000000000000000000000000000012", 12},
    {10, "1E99999999999999999999", kInf},
    {10, "123456789012345678901234567890E-99999999999999999", 0},
    // Only the entry grammar: no infinities, NaNs or hexadecimal floats by name.
    {10, "inf", 0},
    {10, "-infinity", 0},
    {10, "nan", 0},
    {10, "0x1p3", 0},
    {10, "1,5", 1},
    {10, "++1", 0},
    {16, " 0x1f", 31},
    {16, "0X10", 16},
    {16, "-80000000", -2147483647},
    {16, "80000000", 2147483647},
    {16, "7FFFFFFF", 2147483647},
    {16, "FFFFFFFFFFFFFFFFFFFF", 2147483647},
    {16, "-7FFFFFFF", -2147483647},
    {16, "1F.8", 31},
    {16, "ff", 255},
    {16, "-", 0},
    {16, "0x", 0},
    {16, "G", 0},
    {16, "\t+A", 10},
    {16, "FFFF", 65535},
    {2, "101", 5},
    {2, "102", 2},
    {2, "-1111", -15},
    {2, "0x1", 0},
    {2, "11111111111111111111111111111111", 2147483647},
    {2, "1111111111111111111111111111111", 2147483647},
    {2, "", 0},
};

TEST_F(CalcTest, ParseEntryInEachBase) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string("base ") + std::to_string(c.base) + ": \"" + c.text + "\"");
    NumberBase = c.base;
    std::strcpy(DisplayText, c.text);
    // No row expects 99, so a parse that left X alone could not pass, even where the result is 0.
    X = 99.0;
    Y = 98.0;
    ParseEntry();
    EXPECT_EQ(X, c.x);
    EXPECT_EQ(Y, 98.0);  // only X changes
    EXPECT_STREQ(DisplayText, c.text);
  }
}

TEST_F(CalcTest, ParseEntrySignOfZero) {
  std::strcpy(DisplayText, "-0");
  ParseEntry();
  // Checked by the sign bit, since -0 and 0 compare equal.
  EXPECT_TRUE(std::signbit(X));
  NumberBase = 16;
  std::strcpy(DisplayText, "-0");
  ParseEntry();
  EXPECT_FALSE(std::signbit(X));  // an integer zero has no sign
}

}  // namespace
