// Tests of the math layer's failure table, MathErrorHook, and the failures as the keys show them.
#include <cmath>
#include <limits>

#include "calc_test_support.h"
#include "math_layer.h"

namespace {

// Checks the math layer at two levels: the Checked functions and MathErrorHook called directly,
// then the same failures reached through keys. A failure leaves a message number in ErrorId and a
// settled result such as 0 or the largest double, which goes on to X. Success does not clear
// ErrorId, so the direct tests set it before each call. The key tests then press one more key to
// see that clearing the message keeps the settled value.
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The limits for sin, cos and tan, by magnitude. Up to 2^27 there is no message; above it and up
// to 2^31 the result comes with 105; beyond 2^31 it is 0 with 106.
const double kTwo27 = std::ldexp(1.0, 27);
const double kTwo31 = std::ldexp(1.0, 31);

struct FailureCase {
  const char* what;
  double (*call)(double);
  double arg;
  int16_t error;   // 0: no failure
  double result;
};

// Fixes the base at 10 so that CheckedPow fits the one-argument table.
double PowOfTen(double x) { return CheckedPow(10.0, x); }

// The limits sit close together: e^710 is about 2.2e308 and overflows, while sinh of 710 is half
// of that and still fits. A negative logarithm argument settles at -kLargest, but zero settles at
// 0.
TEST_F(CalcTest, FailureTableOfTheOneArgumentFunctions) {
  const FailureCase cases[] = {
      {"log of -1", CheckedLog, -1, 102, -kLargest},
      {"log10 of -100", CheckedLog10, -100, 102, -kLargest},
      {"log of -inf", CheckedLog, -kInf, 102, -kLargest},
      {"log of 0: the hook replaces -DBL_MAX by 0", CheckedLog, 0.0, 103, 0.0},
      {"log10 of -0", CheckedLog10, -0.0, 103, 0.0},
      {"log of a denormal", CheckedLog, 4.9e-324, 0, std::log(4.9e-324)},
      {"exp of 710", CheckedExp, 710, 104, kLargest},
      {"exp of 709", CheckedExp, 709, 0, std::exp(709.0)},
      {"exp of +inf is an overflow too", CheckedExp, kInf, 104, kLargest},
      {"exp of -1000 underflows silently", CheckedExp, -1000, 0, 0.0},
      {"10^309", PowOfTen, 309, 104, kLargest},
      {"10^-400 underflows silently", PowOfTen, -400, 0, 0.0},
      {"sin of 2^27 is still exact", CheckedSin, kTwo27, 0, std::sin(kTwo27)},
      {"sin just above 2^27", CheckedSin, std::nextafter(kTwo27, kInf), 105,
       std::sin(std::nextafter(kTwo27, kInf))},
      {"sin of 1e9", CheckedSin, 1e9, 105, std::sin(1e9)},
      {"cos of -2^31 is a partial loss", CheckedCos, -kTwo31, 105, std::cos(-kTwo31)},
      {"tan just above 2^31", CheckedTan, std::nextafter(kTwo31, kInf), 106, 0.0},
      {"sin of 3e9", CheckedSin, 3e9, 106, 0.0},
      {"cos of inf", CheckedCos, kInf, 106, 0.0},
      {"asin of 2", CheckedAsin, 2, 102, 0.0},
      {"acos of -1.5", CheckedAcos, -1.5, 102, 0.0},
      {"asin of 1", CheckedAsin, 1, 0, std::asin(1.0)},
      {"atan of 1e308", CheckedAtan, 1e308, 0, std::atan(1e308)},
      {"sinh of 800", CheckedSinh, 800, 104, kLargest},
      {"sinh of -800 keeps the sign", CheckedSinh, -800, 104, -kLargest},
      {"sinh of 710", CheckedSinh, 710, 0, std::sinh(710.0)},
      {"sqrt of -1", CheckedSqrt, -1, 102, 0.0},
      {"sqrt of -0", CheckedSqrt, -0.0, 0, -0.0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A call that succeeds leaves ErrorId alone, so the previous row's failure would otherwise be
    // read as this one's.
    ErrorId = 0;
    // The compiler may fold the library calls of the table more exactly than the library computes.
    EXPECT_DOUBLE_EQ(c.call(c.arg), c.result);
    EXPECT_EQ(ErrorId, c.error);
  }
}

// A negative base needs an integral exponent, and its parity gives the sign of an overflow: -10 to
// 309 is -kLargest, to 310 it is kLargest. Zero to the power zero counts as a domain error, not as
// 1. A NaN exponent is not integral, so it fails with 102 here, unlike the NaN arguments in the
// next test.
TEST_F(CalcTest, FailureTableOfPow) {
  struct Case {
    double base, exponent;
    int16_t error;
    double result;
  } cases[] = {
      {-8, 0.5, 102, 0.0},  {-2, 3, 0, -8},          {0, 0, 102, 0.0},      {0, -1, 102, 0.0},
      {-0.0, -2, 102, 0.0}, {0, 2, 0, 0},            {5, 0, 0, 1},          {-5, 0, 0, 1},
      {10, 309, 104, kLargest}, {-10, 309, 104, -kLargest}, {-10, 310, 104, kLargest},
      {2, -1100, 0, 0.0},   {-2, std::nan(""), 102, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " ^ " + std::to_string(c.exponent));
    ErrorId = 0;
    EXPECT_EQ(CheckedPow(c.base, c.exponent), c.result);
    EXPECT_EQ(ErrorId, c.error);
  }
}

TEST_F(CalcTest, NanArgumentsPassThroughWithoutAMessage) {
  double (*functions[])(double) = {CheckedLog, CheckedLog10, CheckedExp, CheckedSin, CheckedCos,
                                   CheckedTan, CheckedAsin, CheckedAcos, CheckedAtan, CheckedSinh,
                                   CheckedSqrt};
  for (auto f : functions) {
    // NaN compares unequal even to itself, so only isnan can check it.
    EXPECT_TRUE(std::isnan(f(std::nan(""))));
    EXPECT_EQ(ErrorId, 0);
  }
}

// SING is the one kind whose result the hook replaces. UNDERFLOW has a message here although the
// functions above report none when they underflow.
TEST_F(CalcTest, HookMapsKindsToMessages) {
  struct Case {
    int16_t kind, error;
    double result;  // the record's result afterwards, from 42
  } cases[] = {
      {DOMAIN, 102, 42},    {SING, 103, 0.0},     {OVERFLOW, 104, 42}, {UNDERFLOW, 107, 42},
      {TLOSS, 106, 42},     {PLOSS, 105, 42},     {0, 55, 42},         {7, 55, 42},
      {-1, 55, 42},         {32767, 55, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ErrorId = 55;  // a kind outside 1..6 must leave whatever is there
    MathErrorRecord record{c.kind, "log", 1.0, 2.0, 42.0};
    // The return value is 1 even for a kind the hook does not know.
    EXPECT_EQ(MathErrorHook(&record), 1);
    EXPECT_EQ(ErrorId, c.error);
    EXPECT_EQ(record.retval, c.result);
    EXPECT_EQ(record.arg1, 1.0);
    EXPECT_EQ(record.arg2, 2.0);
  }
}

// The failures as a user meets them: the message, then the value left in X once the next key clears it.
TEST_F(CalcTest, KeysShowMathFailuresAndKeepTheSettledValue) {
  // In degrees the limits apply after conversion: 1e10 degrees is about 1.75e8 radians, between
  // 2^27 and 2^31, hence 105 and not 106.
  struct Case {
    const char* keys;
    int16_t error;
    double x;
  } cases[] = {
      {"0 LN", 103, 0.0},
      {"1 CHS LN", 102, -kLargest},
      {"100 CHS LOG", 102, -kLargest},
      {"710 EXP", 104, kLargest},
      {"8 CHS ENTER .5 YX", 102, 0.0},
      {"0 ENTER 0 YX", 102, 0.0},
      {"309 10X", 104, kLargest},
      {"RAD 1 EEX 9 SIN", 105, std::sin(1e9)},
      {"RAD 3 EEX 9 SIN", 106, 0.0},
      {"1 EEX 10 SIN", 105, std::sin((3.141592653589793 * (1.0 / 180.0)) * 1e10)},  // degrees
      {"2 ASIN", 102, 0.0},
      {"GRD 2 ASIN", 102, 0.0},
      {"1.5 CHS ACOS", 102, 0.0},
      {"RAD 800 HYP SIN", 104, kLargest},
      {"RAD 800 CHS HYP SIN", 104, -kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(ErrorId, c.error);
    EXPECT_EQ(X, c.x);
    Press("SIN");  // only clears the message
    EXPECT_EQ(ErrorId, 0);
    EXPECT_EQ(X, c.x);
  }
  // After LN of 0 the display shows 0; a second SIN then computes.
  ResetMachine();
  // SIN only clears the message of LN here, so the sine of 0 waits for the next press.
  Press("0 LN SIN");
  EXPECT_STREQ(DisplayText, "0.0000");
  Press("SIN");
  EXPECT_EQ(ErrorId, 0);
}

// These results must come without a message: e^-1000 and 10^-400 are too small for a double and
// become 0, and (-2)^3 is valid because 3 is integral.
TEST_F(CalcTest, SilentUnderflowAndIntegralPowersOfNegativeBases) {
  struct Case {
    const char* keys;
    double x;
  } cases[] = {{"1000 CHS EXP", 0.0}, {"400 CHS 10X", 0.0}, {"2 CHS ENTER 3 YX", -8}, {"0 ENTER 2 YX", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(ErrorId, 0);
    EXPECT_EQ(X, c.x);
  }
}

}  // namespace
