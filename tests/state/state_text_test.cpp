// The kept state's text: every state comes back bit for bit, and every fault a damaged or foreign text can
// have is refused with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kept_state_sample.h"

#include "state/state_text.h"

namespace {

// Checks the text form of a kept state in three ways: random states go through FormatKeptState and
// back through ParseKeptState, a sample written by hand is read and written again, and damaged
// variants of that sample must be refused with a fitting reason. Doubles are compared as bit
// patterns, because a NaN is unequal even to itself and -0 equals +0, so comparing values would
// both fail on good results and miss a lost sign.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Copies the bytes without converting the number: 0x3FF0000000000000 becomes 1.0, where a cast
// would give about 4.6e18.
double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Random bit patterns hit NaNs with every payload, infinities and subnormals only by luck; these make sure.
constexpr uint64_t Special[] = {
    0x0000000000000000, 0x8000000000000000,   // +0, -0
    0x7FF0000000000000, 0xFFF0000000000000,   // +inf, -inf
    0x7FF8000000000000, 0xFFF8000000000001,   // quiet NaNs
    0x7FF0000000000001, 0x7FF4DEADBEEF0000,   // signalling NaNs with payloads
    0x0000000000000001, 0x800FFFFFFFFFFFFF,   // subnormals
    0x7FEFFFFFFFFFFFFF, 0x3FF0000000000000,   // largest finite, 1
};

TEST(StateText, EveryStateReadsBackBitForBit) {
  // The fixed seed makes each run try the same states, so a failure can be repeated.
  std::mt19937_64 random(20261220);
  const int16_t bases[] = {2, 10, 16};
  for (int i = 0; i < 10000; ++i) {
    auto value = [&]() {
      // About one value in four comes from Special. The low two bits decide that and the bits
      // above them pick the entry: r = 20 gives 20 >> 2 = 5, the sixth one. Without the shift, r
      // would be a multiple of 4 and reach only entries 0, 4 and 8.
      uint64_t r = random();
      return FromBits(r % 4 == 0 ? Special[(r >> 2) % std::size(Special)] : random());
    };
    KeptState state;
    state.x = value();
    state.y = value();
    state.z = value();
    state.t = value();
    // The settings stay within what the parser accepts, since a state outside these ranges would
    // be refused instead of read back.
    state.angleMode = int16_t(random() % 3);
    state.numberBase = bases[random() % 3];
    state.displayMode = int16_t(random() % 3);
    state.displayDigits = int16_t(random() % 10);

    std::string text = FormatKeptState(state), why;
    std::optional<KeptState> back = ParseKeptState(text, &why);
    ASSERT_TRUE(back) << why << "\n" << text;
    EXPECT_EQ(Bits(back->x), Bits(state.x));
    EXPECT_EQ(Bits(back->y), Bits(state.y));
    EXPECT_EQ(Bits(back->z), Bits(state.z));
    EXPECT_EQ(Bits(back->t), Bits(state.t));
    EXPECT_EQ(back->angleMode, state.angleMode);
    EXPECT_EQ(back->numberBase, state.numberBase);
    EXPECT_EQ(back->displayMode, state.displayMode);
    EXPECT_EQ(back->displayDigits, state.displayDigits);
    // EXPECT lets the loop go on, so one bad state reports all its differing fields; stopping here
    // keeps thousands of later states from repeating the same fault.
    if (HasFailure()) break;
  }
}

TEST(StateText, TheSampleAsWrittenByHandIsRead) {
  std::string why;
  std::optional<KeptState> state = ParseKeptState(Sample, &why);
  ASSERT_TRUE(state) << why;
  EXPECT_EQ(Bits(state->x), SampleRegisters[0]);
  EXPECT_EQ(Bits(state->t), SampleRegisters[3]);
  EXPECT_EQ(state->angleMode, 1);
  EXPECT_EQ(state->numberBase, 10);
  EXPECT_EQ(state->displayMode, 1);
  EXPECT_EQ(state->displayDigits, 6);
  // Covers Y and Z, which are not compared above, and pins the writer to the exact text. A mistake
  // shared by writer and reader would pass the round trip but not this.
  EXPECT_EQ(FormatKeptState(*state), Sample);
}

// A damaged text, and what the reason says.
struct Damage {
  std::string name;
  std::string text;
  // Only a part of the expected message, looked for anywhere in it.
  std::string reason;
};

std::vector<Damage> Damages() {
  // The first argument of SampleWith must occur in Sample: otherwise find gives npos and replace
  // throws.
  std::vector<Damage> damages = {
      {"Empty", "", "the file is empty"},
      {"LaterVersion", SampleWith("tallix-state 1", "tallix-state 2"), "written by a later version of Tallix (format 2)"},
      {"VersionZero", SampleWith("tallix-state 1", "tallix-state 0"), "format 0 is not known"},
      {"VersionNotANumber", SampleWith("tallix-state 1", "tallix-state one"), "the version is not a number"},
      {"NotOurs", "[Settings]\nX=1\n", "it is not a Tallix state file"},
      {"HugeNumber", SampleWith("DisplayDigits 6", "DisplayDigits 99999999999999999999"), "DisplayDigits is not 0 to 9"},
      {"DigitsOutOfRange", SampleWith("DisplayDigits 6", "DisplayDigits 10"), "DisplayDigits is not 0 to 9"},
      {"NegativeDigits", SampleWith("DisplayDigits 6", "DisplayDigits -1"), "DisplayDigits is not 0 to 9"},
      {"BaseEight", SampleWith("NumberBase 10", "NumberBase 8"), "NumberBase is not 2, 10 or 16"},
      {"AngleModeThree", SampleWith("AngleMode 1", "AngleMode 3"), "AngleMode is not 0, 1 or 2"},
      {"DisplayModeText", SampleWith("DisplayMode 1", "DisplayMode two"), "DisplayMode is not 0, 1 or 2"},
      {"TextForX", SampleWith("X 3fd5555555555555", "X one third"), "X is not 16 hexadecimal digits"},
      {"DecimalForY", SampleWith("Y c000000000000000", "Y -2"), "Y is not 16 hexadecimal digits"},
      {"LongHex", SampleWith("Z 7e37e43c8800759c", "Z 7e37e43c8800759c0"), "Z is not 16 hexadecimal digits"},
      {"LinesSwapped", SampleWith("X 3fd5555555555555\nY c000000000000000", "Y c000000000000000\nX 3fd5555555555555"),
       "line 2: expected X"},
      {"MoreAfterTheEnd", Sample + "ErrorId 100\n", "line 10: more than a Tallix state"},
      {"CarriageReturns", SampleWith("AngleMode 1\n", "AngleMode 1\r\n"), "AngleMode is not 0, 1 or 2"},
  };
  // Cuts the sample at every length from 1 up; length 0 is the Empty case above, and the full
  // length is a valid text.
  for (size_t length = 1; length < Sample.size(); ++length) {
    // A cut just after a newline leaves whole lines with some missing, any other cut a broken last
    // line: length 15 keeps "tallix-state 1" and its newline, length 14 loses the newline and
    // counts as cut off.
    bool lineEnds = Sample[length - 1] == '\n';
    damages.push_back({"TruncatedAt" + std::to_string(length), Sample.substr(0, length),
                       lineEnds ? "the file ends before" : "is cut off"});
  }
  return damages;
}

TEST(StateText, EveryDamagedTextIsRefusedWithItsReason) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
    std::string why;
    EXPECT_FALSE(ParseKeptState(damage.text, &why));
    EXPECT_NE(why.find(damage.reason), std::string::npos) << why;
  }
}

}  // namespace
