// Tests of the scientific keys: factorial, rounding, percentages, angle conversion, π and RAN#.
#include <cmath>

#include "calc_test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct ValueCase {
  const char* keys;
  double x, y;      // the stack before the key
  double result;    // X afterwards
};

// Reads AngleMode before ResetMachine and puts it back afterwards, so a mode chosen by the caller
// holds for each case whatever the reset does. Z and T get the fixed values 8 and 9.
// EXPECT_DOUBLE_EQ allows four units in the last place and takes -0.0 as equal to 0.
void RunValueCases(const ValueCase* begin, const ValueCase* end) {
  for (const ValueCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->keys) + " with X = " + std::to_string(c->x));
    int16_t mode = AngleMode;
    ResetMachine();
    AngleMode = mode;
    SetStack(c->x, c->y, 8, 9);
    Press(c->keys);
    EXPECT_DOUBLE_EQ(X, c->result);
    EXPECT_EQ(ErrorId, 0);
  }
}

TEST_F(CalcTest, FactorialAndRounding) {
  // FACT drops the fraction (5.9 counts as 5) and gives 1 for arguments below 1. INT goes down, so
  // -2.5 becomes -3. RND sends halves upwards: 2.5 gives 3, but -2.5 gives -2.
  const ValueCase cases[] = {
      {"FACT", 5, 0, 120},      {"FACT", 5.9, 0, 120}, {"FACT", 0, 0, 1},     {"FACT", 0.5, 0, 1},
      {"FACT", -3, 0, 1},       {"FACT", 1, 0, 1},
      {"ABS", -2.5, 0, 2.5},    {"ABS", 2.5, 0, 2.5},
      {"INT", -2.5, 0, -3},     {"INT", 2.7, 0, 2},
      {"RND", 2.5, 0, 3},       {"RND", -2.5, 0, -2},  {"RND", 2.4999, 0, 2}, {"RND", -2.6, 0, -3},
      {"RND", 7, 0, 7},
  };
  RunValueCases(std::begin(cases), std::end(cases));
}

TEST_F(CalcTest, PowersLogarithmsAndPercentages) {
  // YX raises Y to the power X: X = 10 and Y = 2 give 1024. PCT takes X percent of Y, and DPCT the
  // change from Y to X in percent of Y: (100 - 80) / 80 is 25.
  const ValueCase cases[] = {
      {"YX", 10, 2, 1024},      {"YX", 3, -2, -8},      {"YX", 0, -5, 1},   {"YX", 2, 0, 0},
      {"10X", 3, 0, 1000},      {"10X", -400, 0, 0},    {"EXP", 1, 0, std::exp(1.0)},
      {"EXP", -1000, 0, 0},     {"LN", std::exp(2.0), 0, 2}, {"LOG", 1000, 0, 3},
      {"PCT", 15, 200, 30},     {"DPCT", 100, 80, 25},  {"SQRT", 16, 0, 4}, {"SQRT", -0.0, 0, 0},
      {"SQ", -3, 0, 9},
  };
  RunValueCases(std::begin(cases), std::end(cases));
}

TEST_F(CalcTest, OneOperandKeysKeepTheStackButReciprocalDrops) {
  SetStack(4, 7, 8, 9);
  // The old Y, 7, is lost: Z moves into Y, T into Z, and T keeps its 9.
  Press("INV");
  EXPECT_EQ(X, 0.25);
  EXPECT_EQ(Y, 8);
  EXPECT_EQ(Z, 9);
  EXPECT_EQ(T, 9);
  SetStack(10, 2, 8, 9);
  Press("YX");  // reads Y without consuming it
  EXPECT_EQ(Y, 2);
  EXPECT_EQ(Z, 8);
  SetStack(4, 7, 8, 9);
  Press("SQRT");
  EXPECT_EQ(Y, 7);
}

TEST_F(CalcTest, ReciprocalOfZeroAndRootOfNegative) {
  // The two zeros compare equal, yet dividing by them gives infinities of opposite sign, so both
  // must raise the error and leave the stack undropped.
  for (double zero : {0.0, -0.0}) {
    ResetMachine();
    SetStack(zero, 7, 8, 9);
    Press("INV");
    EXPECT_EQ(ErrorId, 100);
    EXPECT_EQ(Y, 7);
    EXPECT_EQ(T, 9);
  }
  ResetMachine();
  SetStack(-4, 7, 8, 9);
  Press("SQRT");
  EXPECT_EQ(ErrorId, 101);
  EXPECT_EQ(X, -4);
  Press("ENTER");
  EXPECT_STREQ(DisplayText, "-4.0000");
}

TEST_F(CalcTest, TrigonometryInEachAngleMode) {
  // Mode 0 is degrees, 1 radians and 2 grads, where a right angle is 100.
  struct Case {
    int16_t mode;
    const char* keys;
    double x, result;
  } cases[] = {
      {0, "SIN", 30, 0.5},    {1, "SIN", 30, std::sin(30.0)}, {2, "SIN", 100, 1},
      {0, "COS", 60, 0.5},    {0, "TAN", 45, 1},              {1, "COS", 0, 1},
      {0, "ASIN", 1, 90},     {1, "ASIN", 1, kPi / 2},        {2, "ASIN", 1, 100},
      {0, "ACOS", 0, 90},     {2, "ACOS", -1, 200},           {0, "ATAN", 1, 45},
      {1, "ATAN", 1e300, kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " in mode " + std::to_string(c.mode));
    ResetMachine();
    AngleMode = c.mode;
    X = c.x;
    Press(c.keys);
    // The tolerance grows with the result; fabs keeps it positive for sin(30 rad), about -0.988.
    EXPECT_NEAR(X, c.result, 4e-16 * std::fabs(c.result) + 1e-16);
  }
}

TEST_F(CalcTest, AngleConversionsFollowTheirFormulas) {
  // The formulas' order of operations decides the last bit, so they are checked exactly.
  AngleMode = 0;
  EXPECT_EQ(ToRadians(30.0), (kPi * (1.0 / 180.0)) * 30.0);
  EXPECT_EQ(FromRadians(0.5), (0.5 / kPi) * 180.0);
  AngleMode = 2;
  EXPECT_EQ(ToRadians(30.0), (kPi * 0.005) * 30.0);
  EXPECT_EQ(FromRadians(0.5), (0.5 / kPi) * 200.0);
  AngleMode = 1;
  EXPECT_EQ(ToRadians(30.0), 30.0);
  EXPECT_EQ(FromRadians(0.5), 0.5);
}

TEST_F(CalcTest, RandomSequenceFromStart) {
  // Each draw pushes the one before it up, so Z holds the first, 41 / 32767.
  Press("RAN RAN RAN");
  EXPECT_EQ(X, 0.19330423902096622);
  EXPECT_EQ(Y, 0.5635853144932401);
  EXPECT_EQ(Z, 0.0012512588885158849);
  EXPECT_EQ(X, 6334 * (1.0 / 32767.0));
  // The generator itself, continuing the sequence.
  RandomState = 1;
  EXPECT_EQ(NextRandom(), 41);
  EXPECT_EQ(NextRandom(), 18467);
  EXPECT_EQ(NextRandom(), 6334);
}

TEST_F(CalcTest, FactorialOfTheLargestArgumentStaysFinite) {
  SetStack(170, 0, 0, 0);
  Press("FACT");
  EXPECT_EQ(ErrorId, 0);
  // Compared as a ratio, because an absolute tolerance means little near 1e306. 171! would already
  // overflow a double.
  EXPECT_NEAR(X / 7.257415615307998967e306, 1.0, 1e-13);
}

TEST_F(CalcTest, FactorialEndsForHugeArguments) {
  // From 2^53 on, subtracting 1 can leave a double unchanged, so a plain countdown to 1 would
  // never end here.
  EXPECT_TRUE(std::isinf(Factorial(1e300)));
  EXPECT_TRUE(std::isinf(Factorial(std::ldexp(1.0, 60))));
  EXPECT_EQ(Factorial(std::nan("")), 1.0);
}

}  // namespace
