// The text-art characters the resources' images are written in: each one the platform and the icon tool
// both read, and the characters no image may hold.
#include <gtest/gtest.h>

#include "text_art.h"

namespace {

using text_art::Pixel;

TEST(TextArt, EachCharacterMeansWhatTheImagesAreWrittenFor) {
  struct Case {
    char c;
    Pixel::Kind kind;
    uint32_t rgb;
  };
  const Case cases[] = {
      {'.', Pixel::Transparent, 0}, {'~', Pixel::Invert, 0},        {'#', Pixel::Colour, 0x000000},
      {'+', Pixel::Colour, 0xFFFFFF}, {'0', Pixel::Colour, 0x000000}, {'1', Pixel::Colour, 0x800000},
      {'7', Pixel::Colour, 0xC0C0C0}, {'8', Pixel::Colour, 0x808080}, {'9', Pixel::Colour, 0xFF0000},
      {'a', Pixel::Colour, 0x00FF00}, {'b', Pixel::Colour, 0xFFFF00}, {'c', Pixel::Colour, 0x0000FF},
      {'f', Pixel::Colour, 0xFFFFFF},
      // The palette's letters are lower-case only; nothing else is a pixel.
      {'A', Pixel::Unknown, 0},       {'F', Pixel::Unknown, 0},       {'g', Pixel::Unknown, 0},
      {' ', Pixel::Unknown, 0},       {'\0', Pixel::Unknown, 0},
  };
  for (const Case& c : cases) {
    Pixel p = text_art::decode(c.c);
    EXPECT_EQ(p.kind, c.kind) << "'" << c.c << "'";
    if (c.kind == Pixel::Colour) EXPECT_EQ(p.rgb, c.rgb) << "'" << c.c << "'";
  }
}

}  // namespace
