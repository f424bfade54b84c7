// Tests of the stack movements, ToInt16 and InitEngine.
#include <cmath>
#include <cstring>
#include <limits>

#include "calc_test_support.h"

namespace {

// Calls the stack movements, ToInt16 and InitEngine directly, without any key, and reads the
// global registers afterwards. The movement rows start from four different values and compare all
// four registers, so a value lost, doubled or misplaced shows up. The InitEngine test runs outside
// the CalcTest fixture and so has to restore the machine itself.
struct Stack {
  double x, y, z, t;
};

void ExpectStack(const Stack& s) {
  EXPECT_EQ(X, s.x);
  EXPECT_EQ(Y, s.y);
  EXPECT_EQ(Z, s.z);
  EXPECT_EQ(T, s.t);
}

// Drop replaces X and Y by one result and copies T down, so 1, 2, 3, 4 becomes 9, 3, 4, 4. Lift
// pushes T out for good, and a later Drop then repeats the 3.
TEST_F(CalcTest, StackMovementsFromOneTwoThreeFour) {
  struct Case {
    const char* name;
    // A plain function pointer, which takes both RollDown itself and the lambdas, as they capture
    // nothing.
    void (*move)();
    Stack after;
  } cases[] = {
      {"Lift(9)", [] { Lift(9.0); }, {9, 1, 2, 3}},
      {"Drop(9)", [] { Drop(9.0); }, {9, 3, 4, 4}},
      {"Lift(9) Drop(8): the old T stays lost", [] { Lift(9.0); Drop(8.0); }, {8, 2, 3, 3}},
      {"Lift(X) duplicates X", [] { Lift(X); }, {1, 1, 2, 3}},
      {"RollDown", RollDown, {2, 3, 4, 1}},
      {"RollUp", RollUp, {4, 1, 2, 3}},
      {"SwapXY", SwapXY, {2, 1, 3, 4}},
      {"four RollDowns", [] { for (int i = 0; i < 4; ++i) RollDown(); }, {1, 2, 3, 4}},
      {"four RollUps", [] { for (int i = 0; i < 4; ++i) RollUp(); }, {1, 2, 3, 4}},
      {"RollUp undoes RollDown", [] { RollDown(); RollUp(); }, {1, 2, 3, 4}},
      {"SwapXY twice", [] { SwapXY(); SwapXY(); }, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStack(1, 2, 3, 4);
    c.move();
    ExpectStack(c.after);
  }
}

// Ending an entry and refreshing the display are therefore left to the caller of a movement.
TEST_F(CalcTest, StackMovementsTouchNoFlagNorText) {
  SetStack(1, 2, 3, 4);
  EntryActive = 1;
  std::strcpy(DisplayText, "12");
  Lift(5);
  Drop(6);
  RollDown();
  RollUp();
  SwapXY();
  EXPECT_EQ(EntryActive, 1);
  EXPECT_STREQ(DisplayText, "12");
  EXPECT_EQ(ErrorId, 0);
}

// NaN gives 32767 whatever its sign. The row -32767.99 gives -32767, which shows that truncation,
// not the limit, decides there.
TEST(ToInt16, SaturatesAndTruncatesTowardZero) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int16_t out;
  } cases[] = {
      {32767.0, 32767},  {32767.5, 32767},  {40000.0, 32767},    {1e10, 32767},
      {inf, 32767},      {std::nan(""), 32767}, {-std::nan(""), 32767},
      {-32768.0, -32768}, {-32768.7, -32768}, {-1e10, -32768},   {-inf, -32768},
      {255.9, 255},      {-12.9, -12},      {12.9, 12},          {-0.5, 0},
      {0.0, 0},          {5.0, 5},          {-32767.99, -32767},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
}

TEST(InitEngine, SetsEntryErrorTextAndPiOnly) {
  // Each value differs from what InitEngine writes or from a fresh machine, so both a missing and
  // an unwanted assignment would show.
  X = 7.0;
  NumberBase = 16;
  EntryActive = 1;
  ErrorId = 104;
  PiValue = 0.0;
  std::strcpy(DisplayText, "junk");
  InitEngine();
  EXPECT_EQ(EntryActive, 0);
  EXPECT_EQ(ErrorId, 0);
  EXPECT_STREQ(DisplayText, "0.");
  EXPECT_EQ(PiValue, 3.141592653589793);
  // Everything else keeps what it had.
  EXPECT_EQ(X, 7.0);
  EXPECT_EQ(NumberBase, 16);
  // Without this the X of 7 and base 16 would stay in the globals for whatever runs next.
  ResetMachine();
}

TEST_F(CalcTest, StartUpKeyShowsFormattedZero) {
  EXPECT_STREQ(DisplayText, "0.0000");
  EXPECT_EQ(X, 0.0);
}

}  // namespace
