// Tests of Refresh: every display form, its rounding and its bounds, and the marks of non-finite values.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "calc_test_support.h"

namespace {

// Checks the text Refresh writes to DisplayText against exact strings. The tests set X, the
// display settings and EntryActive directly instead of pressing keys, then call Refresh. They
// cover the decimal modes, the form used during an open entry, the integer bases, and the length
// limit under settings out of range. What a test does not set itself comes from the fixture's
// reset, which runs once per test and not once per case.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLargest = std::numeric_limits<double>::max();
// The three NaNs differ in their bits, and so in their marks: sign set with an otherwise empty
// payload shows as -1.#IND, a quiet one with a payload as 1.#QNAN, and one with the quiet bit
// clear as 1.#SNAN.
const double kDefaultNan = std::bit_cast<double>(0xFFF8000000000000ull);
const double kQuietNan = std::bit_cast<double>(0x7FF8000000000001ull);
const double kSignalingNan = std::bit_cast<double>(0x7FF0000000000001ull);

// Unscoped, so that the names convert to the int16_t of DisplayMode without a cast.
enum Mode : int16_t { kFix = 0, kSci = 1, kEng = 2 };

struct FormatCase {
  int16_t mode;
  int16_t digits;
  double x;
  const char* text;
};

// Sci rounds where Eng cuts: with 4 digits 12345.678 gives 1.2346E+004 in Sci but 12.3456E+003 in
// Eng, whose exponent is a multiple of three. Fix rounds from 16 significant digits: 2.675 is
// stored slightly below that value, becomes 2.675000000000000 and then 2.68. A mark fills the
// decimals like digits: "#INF" is cut to "#I" for 2 and padded to "#INF00000" for 9, and even Fix
// adds E+000.
const FormatCase kDecimalCases[] = {
    // The asymmetric bounds of Fix.
    {kFix, 4, 999999999.0, "999999999.0000"},
    {kFix, 4, 999999999.5, "1.0000E+009"},
    {kFix, 4, -999999998.5, "-999999998.5000"},
    {kFix, 4, -999999999.0, "-1.0000E+009"},
    {kFix, 4, 1e-10, "0.0000"},
    // Half up, and a second rounding from the 16 digits.
    {kFix, 0, 2.5, "3"},
    {kFix, 0, -2.5, "-3"},
    {kFix, 0, 0.5, "1"},
    {kFix, 0, 0.49, "0"},
    {kFix, 2, 0.125, "0.13"},
    {kFix, 2, 2.675, "2.68"},
    {kFix, 4, 0.00005, "0.0001"},
    {kFix, 4, 0.0000499, "0.0000"},
    {kFix, 4, 9999.99996, "10000.0000"},
    {kFix, 4, 9999.99995, "9999.9999"},  // exactly 9999.99994999999944...
    {kFix, 9, 123456789.123456789, "123456789.123456800"},
    {kFix, 9, -999999998.9999999, "-999999998.999999900"},
    {kFix, 9, 0.1, "0.100000000"},
    {kFix, 9, 1.0 / 3.0, "0.333333333"},
    // The seventeenth digit is 4 followed by nines in the exact value: no rounding up.
    {kFix, 9, 6772362.3253648635, "6772362.325364863"},
    {kFix, 9, 4236650.4375847755, "4236650.437584775"},
    // Zero has no sign; a negative value that rounds to zero keeps its own.
    {kFix, 4, 0.0, "0.0000"},
    {kFix, 4, -0.0, "0.0000"},
    {kFix, 4, -0.00001, "-0.0000"},
    {kSci, 4, -0.0, "0.0000E+000"},
    {kEng, 4, 0.0, "0.0000E+000"},
    {kSci, 4, 12345.678, "1.2346E+004"},
    {kSci, 0, 123, "1E+002"},
    {kSci, 0, 150, "2E+002"},
    {kSci, 4, 9.99995, "1.0000E+001"},
    {kSci, 6, 1e-310, "1.000000E-310"},
    {kSci, 9, -1.23456789012E-300, "-1.234567890E-300"},
    {kSci, 2, 4.9406564584124654e-324, "4.94E-324"},
    {kSci, 9, kLargest, "1.797693135E+308"},
    {kSci, 9, 1.0, "1.000000000E+000"},
    {kSci, 3, 0.001, "1.000E-003"},
    {kEng, 4, 12345.678, "12.3456E+003"},
    {kEng, 4, 1234.5678, "1.2345E+003"},
    {kEng, 4, 0.5, "500.0000E-003"},
    {kEng, 4, 0.05, "50.0000E-003"},
    {kEng, 2, -0.00012345, "-123.45E-006"},
    {kEng, 0, 123, "123.E+000"},
    {kEng, 0, 1234, "1.E+003"},
    {kEng, 4, 999.9999999, "1.0000E+003"},
    {kEng, 4, 1e-310, "100.0000E-312"},
    {kEng, 9, -1.23456789012E-300, "-1.234567890E-300"},
    {kEng, 9, kLargest, "179.769313486E+306"},
    // Marks of values that are not finite: cut or padded, never rounded.
    {kFix, 4, kInf, "1.#INFE+000"},
    {kSci, 4, kInf, "1.#INFE+000"},
    {kEng, 4, kInf, "1.#INFE+000"},
    {kFix, 4, -kInf, "-1.#INFE+000"},
    {kEng, 4, -kInf, "-1.#INFE+000"},
    {kSci, 2, -kInf, "-1.#IE+000"},
    {kSci, 0, kInf, "1E+000"},
    {kSci, 9, kInf, "1.#INF00000E+000"},
    {kSci, 4, kDefaultNan, "-1.#INDE+000"},
    {kSci, 6, kQuietNan, "1.#QNAN0E+000"},
    {kSci, 6, kSignalingNan, "1.#SNAN0E+000"},
    {kFix, 2, -kSignalingNan, "-1.#SE+000"},
    {kEng, 2, kQuietNan, "1.#QE+000"},
};

TEST_F(CalcTest, DecimalForms) {
  for (const FormatCase& c : kDecimalCases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " digits " +
                 std::to_string(c.digits) + " expecting " + c.text);
    DisplayMode = c.mode;
    DisplayDigits = c.digits;
    X = c.x;
    Refresh();
    EXPECT_STREQ(DisplayText, c.text);
    // The bits are compared because a NaN is unequal to itself and -0.0 equals 0.0, so comparing
    // doubles would fail for the first and miss a lost sign in the second.
    EXPECT_EQ(std::bit_cast<uint64_t>(X), std::bit_cast<uint64_t>(c.x)) << "Refresh must not change X";
  }
}

// An open entry shows nine decimals whatever the mode, as long as the text fits in 59 characters.
// 1e48 needs 49 digits, the point and nine decimals, exactly 59; the minus of -1e48 makes it 60,
// so that value takes the exponent form, also with nine decimals. Infinity has no E+000 here.
TEST_F(CalcTest, EntryActiveFormIgnoresTheDisplayMode) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0.0, "0.000000000"},
      {2.0 / 3.0, "0.666666667"},
      {-1234.5, "-1234.500000000"},
      {kInf, "1.#INF00000"},
      {1e48, "1000000000000000000000000000000000000000000000000.000000000"},  // 59 characters
      // The double nearest 1E49 lies below it and still fits; 1.5E49 does not.
      {1e49, "9999999999999999000000000000000000000000000000000.000000000"},
      {1.5e49, "1.500000000E+049"},
      {-1e48, "-1.000000000E+048"},
      {-1e47, "-100000000000000000000000000000000000000000000000.000000000"},
      {kLargest, "1.797693135E+308"},
  };
  for (int16_t mode : {kFix, kSci, kEng}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      DisplayMode = mode;
      // Differs from the nine decimals expected, so a form that used this setting would be
      // noticed.
      DisplayDigits = 2;
      EntryActive = 1;
      X = c.x;
      Refresh();
      EXPECT_STREQ(DisplayText, c.text);
      // Refresh only redraws; it must not close the entry.
      EXPECT_EQ(EntryActive, 1);
    }
  }
}

// X is cut toward zero and held to the 16-bit range, so 5.9 shows as 5 and 40000 as 7FFF. NaN
// gives the upper bound, and negative infinity the lower one.
TEST_F(CalcTest, HexadecimalAndBinaryForms) {
  struct Case {
    double x;
    const char* hex;
    const char* binary;
  } cases[] = {
      {0, "0000", "0000000000000000"},       {255, "00FF", "0000000011111111"},
      {-1, "FFFF", "1111111111111111"},      {-32768, "8000", "1000000000000000"},
      {5.9, "0005", "0000000000000101"},     {40000, "7FFF", "0111111111111111"},
      {std::nan(""), "7FFF", "0111111111111111"}, {-kInf, "8000", "1000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // The integer forms win over EntryActive and every decimal setting.
    EntryActive = 1;
    DisplayMode = kSci;
    X = c.x;
    NumberBase = 16;
    Refresh();
    EXPECT_STREQ(DisplayText, c.hex);
    NumberBase = 2;
    Refresh();
    EXPECT_STREQ(DisplayText, c.binary);
  }
}

TEST_F(CalcTest, EveryFormStaysWithinTheBuffer) {
  // DisplayDigits outside 0..9 cannot come from the keys, but Refresh must still keep to 59 characters.
  const double values[] = {-kLargest, -1.5e-300, -4.9e-324, kInf, kDefaultNan, -123456789.987654321};
  // The braces give the list's elements one type, int16_t, which the deduction of the list needs.
  for (int16_t digits : {int16_t{-5}, int16_t{10}, int16_t{17}, int16_t{40}, int16_t{32767}}) {
    for (int16_t mode : {kFix, kSci, kEng}) {
      for (double v : values) {
        for (int16_t active : {int16_t{0}, int16_t{1}}) {
          // Overwrites the previous text and its terminator, so a pass that wrote nothing, or left
          // the end off, cannot succeed on old contents.
          std::memset(DisplayText, 'x', sizeof DisplayText);
          DisplayDigits = digits;
          DisplayMode = mode;
          EntryActive = active;
          X = v;
          Refresh();
          // strnlen stops at the buffer's size, so a missing terminator fails the check instead of
          // reading past the end.
          ASSERT_LT(strnlen(DisplayText, sizeof DisplayText), sizeof DisplayText)
              << digits << " " << mode << " " << v;
        }
      }
    }
  }
  // Digits above 9 widen Fix and Sci as printf would.
  DisplayMode = kSci;
  // The sign, "1.", 40 decimals and "E-300" make 48 characters, so this width still fits without
  // being shortened.
  DisplayDigits = 40;
  EntryActive = 0;
  X = -1.5e-300;
  Refresh();
  EXPECT_STREQ(DisplayText, "-1.5000000000000000000000000000000000000000E-300");
}

}  // namespace
