// How every backend shows the inverting pixels of a cursor or an icon: the one rule they share.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shown_image.h"

namespace {

constexpr uint32_t kClear = 0x00000000u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;

// A 4 x 3 image: one inverting pixel at (1, 1), an opaque red pixel beside it at (2, 1).
struct Fixture {
  std::vector<uint32_t> argb = {kClear, kClear, kClear, kClear,
                                kClear, kClear, kRed,   kClear,
                                kClear, kClear, kClear, kClear};
  std::vector<uint8_t> invert = {0, 0, 0, 0,
                                 0, 1, 0, 0,
                                 0, 0, 0, 0};
  BackendImage image() const {
    BackendImage i;
    i.width = 4, i.height = 3;
    i.argb = argb.data();
    i.invert = invert.data();
    return i;
  }
};

TEST(ShownImage, ACursorsInvertingPixelIsBlackWithAWhiteRimOnTheClearPixelsBesideIt) {
  Fixture f;
  // Above, below and left of it turn white; the red one beside it stays red; corners stay clear.
  const std::vector<uint32_t> expected = {kClear, kWhite, kClear, kClear,
                                          kWhite, kBlack, kRed,   kClear,
                                          kClear, kWhite, kClear, kClear};
  EXPECT_EQ(ShownCursorPixels(f.image()), expected);
}

TEST(ShownImage, AnIconsInvertingPixelIsClearAndAnImageWithoutInversionIsShownAsItIs) {
  Fixture f;
  std::vector<uint32_t> icon = f.argb;
  EXPECT_EQ(ShownIconPixels(f.image()), icon);   // (1, 1) was clear already: it stays so
  f.argb[5] = kRed;
  EXPECT_EQ(ShownIconPixels(f.image())[5], kClear);
  BackendImage plain = f.image();
  plain.invert = nullptr;
  EXPECT_EQ(ShownCursorPixels(plain), f.argb);
  EXPECT_EQ(ShownIconPixels(plain), f.argb);
}

}  // namespace
