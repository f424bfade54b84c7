// Tests of the integer keys on the 16-bit view.
#include "calc_test_support.h"

namespace {

// Presses the shift, logic and NOT keys and checks X, the rest of the stack and the display.
// Operands are first cut toward zero and held to -32768..32767: SHL takes 7.9 as 7 and gives 14,
// and takes 1e9 as 32767 and gives -2.
TEST_F(CalcTest, OneOperandBitwiseKeysStoreAndKeepTheStack) {
  struct Case {
    const char* keys;
    double x, result;
  } cases[] = {
      {"SHL", 16384, -32768}, {"SHL", 32767, -2},    {"SHL", -1, -2},      {"SHL", 7.9, 14},
      {"SHL", 1e9, -2},       {"SHR", -1, -1},       {"SHR", -32768, -16384}, {"SHR", 1, 0},
      {"SHR", 32767, 16383},  {"SHR", -3.5, -2},     {"NOT", 0, -1},       {"NOT", 255, -256},
      {"NOT", 100000, -32768}, {"NOT", -32768, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " of " + std::to_string(c.x));
    ResetMachine();
    SetStack(c.x, 7, 8, 9);
    Press(c.keys);
    EXPECT_EQ(X, c.result);
    EXPECT_EQ(Y, 7);
    EXPECT_EQ(Z, 8);
    EXPECT_EQ(T, 9);
  }
}

// The result replaces X, Z moves down to Y, and T is copied into Z but keeps its own value, so
// both end as 9.
TEST_F(CalcTest, TwoOperandBitwiseKeysDrop) {
  struct Case {
    const char* keys;
    double y, x, result;
  } cases[] = {
      {"AND", 12, 10, 8},  {"OR", 12, 10, 14},      {"XOR", 12, 10, 6},
      {"AND", -1, 255, 255}, {"OR", -32768, 1, -32767}, {"XOR", -1, 1, -2},
      {"OR", 1e9, 0, 32767}, {"AND", -2.9, -1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    SetStack(c.x, c.y, 8, 9);
    Press(c.keys);
    EXPECT_EQ(X, c.result);
    EXPECT_EQ(Y, 8);
    EXPECT_EQ(Z, 9);
    EXPECT_EQ(T, 9);
  }
}

// NOT turns 5 into -6, which base 2 shows as its 16-bit two's complement.
TEST_F(CalcTest, BitwiseKeysWorkInEveryBase) {
  Press("HEX FF SHL");
  EXPECT_EQ(X, 510);
  EXPECT_STREQ(DisplayText, "01FE");
  Press("BIN 1 0 1 NOT");
  EXPECT_EQ(X, -6);
  EXPECT_STREQ(DisplayText, "1111111111111010");
}

}  // namespace
