// Tests of PressKey and DispatchKey: every KeyCode in both shift states, stack effects, the prefixes,
// errors and their clearing.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "calc_test_support.h"

namespace {

// Presses keys by name and checks the global machine state that results: the stack X, Y, Z, T, the
// display text, the modes, the open entry and the one-key flags. Most tests are tables, and each
// row calls ResetMachine first, so no row depends on what an earlier one left. Press goes through
// the whole key path with the shift, while a few tests call DispatchKey directly to reach it
// without that handling. An error is traced in two steps: the failing key sets ErrorId, and the
// next key other than the shift only clears it.
constexpr double kLargest = std::numeric_limits<double>::max();

// One press of every position, unshifted and shifted, from X = 2, Y = 3, Z = 4, T = 5 in degrees, Fix 4,
// base 10, no entry. The display is the one left before the key ("2.0000") where the key refreshes nothing.
struct OneKeyCase {
  // Key names separated by spaces. A leading f is the shift, a number such as 12 types its digits,
  // and #113 presses a position by its code.
  const char* keys;
  double x, y, z, t;
  const char* display;
  int16_t error;
};

// Read the rows against Y = 3 and X = 2. A key that takes two numbers drops the stack, so + leaves
// 5, 4, 5, 5 with T copied into Z; - is Y - X = 1. YX (3^2 = 9), PCT (3 * 2 / 100) and DPCT ((2 -
// 3) / 3 * 100) keep Y instead, and INV drops it although it uses X alone. A digit with no entry
// open lifts the stack, which loses the 5 in T. The RAN row needs the generator in a known state,
// as it expects exactly 41 / 32767.
const OneKeyCase kOneKey[] = {
    {"RDN", 3, 4, 5, 2, "3.0000", 0},
    {"SWAP", 3, 2, 4, 5, "3.0000", 0},
    {"BS", 0, 3, 4, 5, "0.0000", 0},
    {"ENTER", 2, 2, 3, 4, "2.0000", 0},
    {"+", 5, 4, 5, 5, "5.0000", 0},
    {"0", 0, 2, 3, 4, "0", 0},
    {".", 0, 2, 3, 4, ".", 0},
    {"CHS", -2, 3, 4, 5, "-2.0000", 0},
    {"FACT", 2, 3, 4, 5, "2.0000", 0},
    {"DEC", 2, 3, 4, 5, "2.0000", 0},
    {"HEX", 2, 3, 4, 5, "0002", 0},
    {"BIN", 2, 3, 4, 5, "0000000000000010", 0},
    {"#113", 2, 3, 4, 5, "2.0000", 0},
    {"-", 1, 4, 5, 5, "1.0000", 0},
    {"1", 1, 2, 3, 4, "1", 0},
    {"2", 2, 2, 3, 4, "2", 0},
    {"3", 3, 2, 3, 4, "3", 0},
    {"EXP", std::exp(2.0), 3, 4, 5, "7.3891", 0},
    {"10X", 100, 3, 4, 5, "100.0000", 0},
    {"YX", 9, 3, 4, 5, "9.0000", 0},
    {"INV", 0.5, 4, 5, 5, "0.5000", 0},
    {"EEX", 2, 3, 4, 5, "2.0000", 0},
    {"*", 6, 4, 5, 5, "6.0000", 0},
    {"4", 4, 2, 3, 4, "4", 0},
    {"5", 5, 2, 3, 4, "5", 0},
    {"6", 6, 2, 3, 4, "6", 0},
    {"SQRT", std::sqrt(2.0), 3, 4, 5, "1.4142", 0},
    {"HYP", 2, 3, 4, 5, "2.0000", 0},
    {"SIN", 0.03489949670250097, 3, 4, 5, "0.0349", 0},
    {"COS", 0.9993908270190958, 3, 4, 5, "0.9994", 0},
    {"TAN", 0.03492076949174773, 3, 4, 5, "0.0349", 0},
    {"/", 1.5, 4, 5, 5, "1.5000", 0},
    {"7", 7, 2, 3, 4, "7", 0},
    {"8", 8, 2, 3, 4, "8", 0},
    {"9", 9, 2, 3, 4, "9", 0},
    {"A", 2, 3, 4, 5, "2.0000", 0},  // hex digits are refused in base 10
    {"F", 2, 3, 4, 5, "2.0000", 0},
    {"RUP", 5, 2, 3, 4, "5.0000", 0},
    {"f SWAP", 2, 3, 4, 5, "2.0000", 0},
    {"RAN", 41 * (1.0 / 32767.0), 2, 3, 4, "0.0013", 0},
    {"f ENTER", 2, 2, 3, 4, "2.0000", 0},
    {"SHL", 4, 3, 4, 5, "4.0000", 0},
    {"SHR", 1, 3, 4, 5, "1.0000", 0},
    {"f .", 2, 3, 4, 5, "2.0000", 0},
    {"f CHS", 2, 3, 4, 5, "2.0000", 0},
    {"ABS", 2, 3, 4, 5, "2.0000", 0},
    {"INT", 2, 3, 4, 5, "2.0000", 0},
    {"RND", 2, 3, 4, 5, "2.0000", 0},
    {"f BIN", 2, 3, 4, 5, "0000000000000010", 0},
    {"f #113", 2, 3, 4, 5, "2.0000", 0},
    {"AND", 2, 4, 5, 5, "2.0000", 0},
    {"OR", 3, 4, 5, 5, "3.0000", 0},
    {"XOR", 1, 4, 5, 5, "1.0000", 0},
    {"NOT", -3, 3, 4, 5, "-3.0000", 0},
    {"LN", std::log(2.0), 3, 4, 5, "0.6931", 0},
    {"LOG", std::log10(2.0), 3, 4, 5, "0.3010", 0},
    {"PCT", 0.06, 3, 4, 5, "0.0600", 0},
    {"DPCT", -100.0 / 3.0, 3, 4, 5, "-33.3333", 0},
    {"PI", 3.141592653589793, 2, 3, 4, "3.1416", 0},
    {"FIX", 2, 3, 4, 5, "2.0000", 0},
    {"SCI", 2, 3, 4, 5, "2.0000", 0},
    {"ENG", 2, 3, 4, 5, "2.0000", 0},
    {"f 6", 2, 3, 4, 5, "2.0000", 0},
    {"SQ", 4, 3, 4, 5, "4.0000", 0},
    {"f HYP", 2, 3, 4, 5, "2.0000", 0},
    {"ASIN", 0, 3, 4, 5, "0.0000", 102},
    {"ACOS", 0, 3, 4, 5, "0.0000", 102},
    {"ATAN", 63.43494882292201, 3, 4, 5, "63.4349", 0},
    {"DEG", 2, 3, 4, 5, "2.0000", 0},
    {"RAD", 2, 3, 4, 5, "2.0000", 0},
    {"GRD", 2, 3, 4, 5, "2.0000", 0},
    {"f 9", 2, 3, 4, 5, "2.0000", 0},
    {"f A", 2, 3, 4, 5, "2.0000", 0},
    {"f F", 2, 3, 4, 5, "2.0000", 0},
};

TEST_F(CalcTest, EveryKeyInBothShiftStates) {
  for (const OneKeyCase& c : kOneKey) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    SetStack(2, 3, 4, 5);
    // Puts 2.0000 on the display, the text that rows such as f #113 expect to find untouched.
    Refresh();
    Press(c.keys);
    // X may differ by a few units in the last place, since exp, log and the like come from the
    // library. Y, Z and T are only moved, so they are compared exactly.
    EXPECT_DOUBLE_EQ(X, c.x);
    EXPECT_EQ(Y, c.y);
    EXPECT_EQ(Z, c.z);
    EXPECT_EQ(T, c.t);
    EXPECT_STREQ(DisplayText, c.display);
    EXPECT_EQ(ErrorId, c.error);
    EXPECT_EQ(ShiftFlag, 0);
  }
}

// DigitPrompt stays 1 in the SCI, ENG and FIX rows because no digit follows to answer it. SCI FIX
// also shows that a second mode key replaces the mode while the first prompt is still open.
TEST_F(CalcTest, ModeKeysSetTheirModes) {
  struct Case {
    const char* keys;
    int16_t base, angle, mode, prompt;
  } cases[] = {
      {"HEX", 16, 0, 0, 0}, {"HEX BIN", 2, 0, 0, 0}, {"BIN f BIN", 2, 0, 0, 0}, {"HEX DEC", 10, 0, 0, 0},
      {"RAD", 10, 1, 0, 0}, {"GRD", 10, 2, 0, 0},    {"GRD DEG", 10, 0, 0, 0},  {"SCI", 10, 0, 1, 1},
      {"ENG", 10, 0, 2, 1}, {"SCI FIX", 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(NumberBase, c.base);
    EXPECT_EQ(AngleMode, c.angle);
    EXPECT_EQ(DisplayMode, c.mode);
    EXPECT_EQ(DigitPrompt, c.prompt);
  }
}

// ENTER during an entry only closes it, and with no entry open it duplicates X. So 3 ENTER 4 +
// holds 3, then 4 lifts it to Y, and the sum leaves Y at 0; 5 ENTER ENTER needs the second ENTER
// to fill Y. In 2 ENTER 3 ENTER 4 * - the product 12 is taken from 2, giving -10.
TEST_F(CalcTest, SequencesOfTheStackKeys) {
  struct Case {
    const char* keys;
    double x, y;
    const char* display;
  } cases[] = {
      {"3 ENTER 4 +", 7, 0, "7.0000"},
      {"5 ENTER ENTER", 5, 5, "5.0000"},
      {"3 ENTER 4 INV", 0.25, 0, "0.2500"},
      {"2 ENTER 10 YX", 1024, 2, "1024.0000"},
      {"2 ENTER 3 ENTER 4 * -", -10, 0, "-10.0000"},
      {"9 ENTER 3 /", 3, 0, "3.0000"},
      {"1 ENTER 2 SWAP -", 1, 0, "1.0000"},
            {"7 CHS ENTER CHS", 7, 0, "7.0000"},
      {"7 ENTER ENTER CHS", -7, 7, "-7.0000"},
      {"PI PI", 3.141592653589793, 3.141592653589793, "3.1416"},
      {"12 BS BS BS 5", 5, 0, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(X, c.x);
    EXPECT_EQ(Y, c.y);
    EXPECT_STREQ(DisplayText, c.display);
  }
}

// The 9 lifts the stack to 9, 1, 2, 3, losing the 4, and the roll then gives 1, 2, 3, 9.
TEST_F(CalcTest, RollDownDuringEntryEndsItAndRollsTheNumberToT) {
  SetStack(1, 2, 3, 4);
  Press("9 RDN");
  EXPECT_EQ(EntryActive, 0);
  EXPECT_EQ(X, 1);
  EXPECT_EQ(T, 9);
}

// CHS is not in the list because it works inside an entry: in 7 CHS ENTER CHS above, ENTER still
// finds the entry open and leaves Y at 0. ASIN and ACOS of 12 and DPCT with Y = 0 fail, so these
// rows show that a failing operation closes the entry too.
TEST_F(CalcTest, EveryOperationKeyEndsTheEntry) {
  const char* keys[] = {"RDN", "RUP", "SWAP", "RAN", "ENTER", "+", "SHL", "SHR", "FACT", "ABS", "DEC",
                        "INT", "HEX", "RND", "BIN", "-", "AND", "OR", "XOR", "NOT", "EXP", "LN", "10X",
                        "LOG", "YX", "PCT", "INV", "DPCT", "PI", "*", "FIX", "SCI", "ENG", "SQRT", "SQ",
                        "SIN", "ASIN", "COS", "ACOS", "TAN", "ATAN", "/", "DEG", "RAD", "GRD"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    ResetMachine();
    Press("12");
    ASSERT_EQ(EntryActive, 1);
    Press(key);
    EXPECT_EQ(EntryActive, 0);
  }
}

// Typing 12 lifts 1, 2, 3, 4 to 12, 1, 2, 3, so Y = 1 and T = 3 prove that the key under test
// moved nothing. The codes cover positions without a meaning, a hex digit refused in base 10, a
// repeated EEX and numbers outside the keyboard.
TEST_F(CalcTest, PositionsWithoutActionLeaveAnEntryOpen) {
  const char* keys[] = {"f SWAP", "f .", "f CHS", "f 6", "f 9", "f A", "f B", "f C", "f D", "f E",
                        "f F", "#113", "f #113", "#136", "#141", "f #145", "#150", "HYP", "f HYP",
                        "A", "EEX EEX", "#99", "#154", "#0", "#-5"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    ResetMachine();
    SetStack(1, 2, 3, 4);
    Press("12");
    Press(key);
    EXPECT_EQ(EntryActive, 1);
    EXPECT_EQ(X, 12);
    EXPECT_EQ(Y, 1);
    EXPECT_EQ(T, 3);
    EXPECT_EQ(ShiftFlag, 0);
  }
  // The open entry still takes digits.
  Press("3");
  // Carries on from the last row, whose entry 12 is still open.
  EXPECT_STREQ(DisplayText, "123");
}

TEST_F(CalcTest, HypFlagLastsOneKey) {
  // Every KeyCode that reaches DispatchKey clears HYP, out-of-range ones included; only HYP itself toggles.
  for (int key = 95; key <= 160; ++key) {
    // 128 is HYP, which toggles the flag instead of clearing it; the rows below cover it.
    if (key == 100 || key == 128) continue;
    SCOPED_TRACE(key);
    ResetMachine();
    Press("HYP");
    ASSERT_EQ(HypFlag, 1);
    // Goes past PressKey, so the code reaches the dispatcher whatever its number is.
    DispatchKey(static_cast<KeyCode>(key));
    EXPECT_EQ(HypFlag, 0);
  }
  // The shift key leaves the flag alone, so HYP f SIN still reaches the shifted SIN with HYP set
  // and clears it there. In HYP f HYP the flag stays 1, where a toggle would have given 0.
  struct Case {
    const char* keys;
    int16_t hyp;
  } cases[] = {{"HYP HYP", 0}, {"HYP f", 1}, {"HYP f HYP", 1}, {"HYP f f", 1}, {"HYP f SIN", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(HypFlag, c.hyp);
  }
}

// COS and TAN ignore the flag but still use it up, so HYP cannot leak into a later SIN.
TEST_F(CalcTest, HypAffectsOnlySin) {
  struct Case {
    const char* keys;
    double x;
  } cases[] = {
      {"RAD 1 HYP SIN", std::sinh(1.0)},
      {"RAD 1 HYP COS", std::cos(1.0)},
      {"RAD 1 HYP TAN", std::tan(1.0)},
      {"1 HYP ASIN", 90.0},  // HYP f SIN: the arcsine, not an inverse sinh
      {"90 HYP SIN", std::sinh(3.141592653589793 / 2)},  // degrees apply to sinh as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_DOUBLE_EQ(X, c.x);
    EXPECT_EQ(HypFlag, 0);
  }
}

TEST_F(CalcTest, ShiftLastsExactlyOneKey) {
  Press("f");
  EXPECT_EQ(ShiftFlag, 1);
  Press("f");
  EXPECT_EQ(ShiftFlag, 0);
  EXPECT_STREQ(DisplayText, "0.0000");
  Press("f #113");  // even a key without any action ends the shift
  EXPECT_EQ(ShiftFlag, 0);
  // DispatchKey alone reads the shift but leaves it to PressKey.
  ShiftFlag = 1;
  SetStack(2, 3, 4, 5);
  // Takes the shifted meaning of the position: 2 shifted left by one bit is 4, where + would have
  // given 5.
  DispatchKey(105);
  EXPECT_EQ(X, 4);  // SHL
  EXPECT_EQ(ShiftFlag, 1);
}

TEST_F(CalcTest, DivideByZeroShowsMessageUntilTheNextKey) {
  Press("6 ENTER 0 /");
  EXPECT_EQ(ErrorId, 100);
  // A division by zero leaves both operands in place. An overflow, in contrast, settles its result
  // in X and drops the stack.
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 6);
  EXPECT_EQ(EntryActive, 0);
  Press("+");  // only clears the message
  EXPECT_EQ(ErrorId, 0);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 6);
  EXPECT_STREQ(DisplayText, "0.0000");
  // With the message gone the same key now computes: 6 + 0.
  Press("+");
  EXPECT_EQ(X, 6);
}

// The rows pick keys with different visible effects, so each check below catches one of them: 5
// and ENTER would lift the stack, HEX would change the base, FIX would open the prompt and f SIN
// would leave a shift behind.
TEST_F(CalcTest, ErrorClearingKeyDoesNothingElse) {
  struct Case {
    const char* keys;
  } cases[] = {{"5"}, {"HYP"}, {"ENTER"}, {"HEX"}, {"FIX"}, {"SIN"}, {"f SIN"}, {"#99"}, {"BS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    SetStack(-4, 1, 2, 3);
    Press("HYP SQRT");  // √x of -4: 101, which also ends HYP
    ASSERT_EQ(ErrorId, 101);
    Press("HYP");       // only clears; HYP is not toggled
    EXPECT_EQ(HypFlag, 0);
    // X is still -4, so the same key raises 101 again for the row's own key to clear.
    Press("SQRT");
    ASSERT_EQ(ErrorId, 101);
    // Set directly, because pressing HYP now would only clear the message.
    HypFlag = 1;
    Press(c.keys);
    EXPECT_EQ(ErrorId, 0);
    EXPECT_EQ(X, -4);
    EXPECT_EQ(Y, 1);
    EXPECT_EQ(NumberBase, 10);
    EXPECT_EQ(DigitPrompt, 0);
    EXPECT_EQ(EntryActive, 0);
    EXPECT_EQ(HypFlag, 1);  // survives a key that only cleared the error
    EXPECT_EQ(ShiftFlag, 0);
    // Clearing the error formats X again, which replaces the message on the display.
    EXPECT_STREQ(DisplayText, "-4.0000");
  }
}

// SQRT as a key gives 101 and keeps X at -1, while CheckedSqrt called by itself gives 102 and
// returns 0.
TEST_F(CalcTest, ShiftKeyLeavesTheMessage) {
  Press("1 CHS SQRT f");
  EXPECT_EQ(ErrorId, 101);
  EXPECT_EQ(ShiftFlag, 1);
  Press("SIN");  // clears the error and the shift without the arcsine
  EXPECT_EQ(ErrorId, 0);
  EXPECT_EQ(ShiftFlag, 0);
  EXPECT_EQ(X, -1);
}

TEST_F(CalcTest, ErrorClearedDuringEntryShowsTheEntryActiveForm) {
  // Only paste can have an entry open while a message shows: it sets the text, EntryActive and X.
  Press("0 INV");
  ASSERT_EQ(ErrorId, 100);
  std::strcpy(DisplayText, "2.5");
  EntryActive = 1;
  // Brings X in line with the pasted text; the key below then formats X, not the text.
  ParseEntry();
  DispatchKey(104);
  EXPECT_EQ(ErrorId, 0);
  EXPECT_EQ(EntryActive, 1);
  // With the entry still open the number shows 10 digits; closed, Fix 4 would give 2.5000.
  EXPECT_STREQ(DisplayText, "2.500000000");
}

// An overflowing result becomes the largest double with the sign it would have had: -1e310 in the
// DPCT row gives -kLargest. For FACT, 171 is the first integer too large, since 170! still fits.
// Two-number keys and INV take Y from Z, so newY is 0 there; the others keep y. With 1e-300 / 1e10
// the result is a denormal, which is kept as it is.
TEST_F(CalcTest, PlainArithmeticOverflowKeepsTheLargestDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    const char* keys;
    double result, newY;
    int16_t error;
  } cases[] = {
      {kLargest, kLargest, "+", kLargest, 0, 104},
      {kLargest, -kLargest, "-", -kLargest, 0, 104},
      {1e200, -1e200, "*", -kLargest, 0, 104},
      {1e-200, 1e200, "/", kLargest, 0, 104},
      {1e200, 9, "SQ", kLargest, 9, 104},
      {-4.9e-324, 9, "INV", -kLargest, 0, 104},
      {1e200, 1e200, "PCT", kLargest, 1e200, 104},
      {1e300, -1e-10, "DPCT", -kLargest, -1e-10, 104},
      {171, 9, "FACT", kLargest, 9, 104},
      {1e300, 9, "FACT", kLargest, 9, 104},
      {9007199254740992.0, 9, "FACT", kLargest, 9, 104},  // 2^53: n - 1 == n would never end the loop
      // Underflow shows nothing.
      {1e-200, 1e-200, "*", 0, 0, 0},
      {1e10, 1e-300, "/", 1e-300 / 1e10, 0, 0},
      // Operands that are already infinite follow IEEE arithmetic without a message.
      {inf, 1, "+", inf, 0, 0},
      {inf, 9, "FACT", inf, 9, 0},
      {-inf, 9, "SQ", inf, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " of " + std::to_string(c.x));
    ResetMachine();
    SetStack(c.x, c.y, 0, 0);
    Press(c.keys);
    EXPECT_EQ(X, c.result);
    EXPECT_EQ(Y, c.newY);
    EXPECT_EQ(ErrorId, c.error);
  }
}

// Y is the divisor of DPCT, so only its zero is an error; X = 0 would be a valid -100 percent.
TEST_F(CalcTest, DeltaPercentOfZeroIsDivideByZero) {
  SetStack(5, 0, 7, 8);
  Press("DPCT");
  EXPECT_EQ(ErrorId, 100);
  EXPECT_EQ(X, 5);
  EXPECT_EQ(Y, 0);
  EXPECT_EQ(Z, 7);
}

// The prompt waits through other keys: after FIX +, the 2 is still taken as the digit count and
// not as a number. The count means digits after the point, so 1234.5678 with 3 in SCI rounds to
// 1.235E+003, and with 0 in ENG to 1.E+003, where the point stays.
TEST_F(CalcTest, FixSciEngPromptTheDigitCount) {
  Press("FIX +");  // the + still uses the old count
  EXPECT_STREQ(DisplayText, "0.0000");
  Press("2");
  EXPECT_EQ(DisplayDigits, 2);
  EXPECT_EQ(DigitPrompt, 0);
  EXPECT_STREQ(DisplayText, "0.00");
  Press("1234.5678 SCI");
  EXPECT_STREQ(DisplayText, "1234.5678");  // no refresh until the digit
  Press("3");
  EXPECT_STREQ(DisplayText, "1.235E+003");
  Press("ENG 0");
  EXPECT_STREQ(DisplayText, "1.E+003");
}

}  // namespace
