// The kept state's text: every state comes back bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "state/state_text.h"

namespace {

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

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
  std::mt19937_64 random(20261220);
  const int16_t bases[] = {2, 10, 16};
  for (int i = 0; i < 10000; ++i) {
    auto value = [&]() {
      uint64_t r = random();
      return FromBits(r % 4 == 0 ? Special[(r >> 2) % std::size(Special)] : random());
    };
    KeptState state;
    state.x = value();
    state.y = value();
    state.z = value();
    state.t = value();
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
    if (HasFailure()) break;
  }
}

}  // namespace
