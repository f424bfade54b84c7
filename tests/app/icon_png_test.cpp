// The desktop icons tallix-icon draws at build time: each size is the 16-colour icon image with crisp
// pixels (an exact enlargement, or at 16 px every second pixel), transparent where the icon is.
#include <png.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

struct Rgba {
  std::vector<uint32_t> pixels;   // 0xRRGGBBAA, row by row
  int size = 0;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(size) + size_t(x)]; }
};

// An empty picture when the file is missing, unreadable or not square.
Rgba ReadIcon(int size) {
  const std::string path = std::string(TALLIX_ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) +
                           "/tallix.png";
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  Rgba icon;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return icon;
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) || png.width != png.height) return icon;
  icon.size = int(png.width);
  for (size_t i = 0; i < bytes.size(); i += 4)
    icon.pixels.push_back(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 |
                          bytes[i + 3]);
  return icon;
}

// The 16-colour 32 × 32 image of the icon resource, in the colours the screen shows for the pixels it uses.
uint32_t Expected(int x, int y) {
  const ImageResource* image = nullptr;
  for (int i = 0; i < TallixIcon.imageCount; ++i)
    if (TallixIcon.images[i].colours == 16 && TallixIcon.images[i].width == 32) image = &TallixIcon.images[i];
  if (image == nullptr) return 0xDEADBEEF;
  switch (image->rows[y][x]) {
    case '.': return 0;   // transparent
    case '0': return 0x000000FF;
    case '1': return 0x800000FF;
    case '3': return 0x808000FF;
    case '7': return 0xC0C0C0FF;
    case 'b': return 0xFFFF00FF;
    case 'f': return 0xFFFFFFFF;
    default: return 0xDEADBEEF;
  }
}

TEST(DesktopIcon, ThirtyTwoPixelsIsTheSixteenColourImage) {
  Rgba icon = ReadIcon(32);
  ASSERT_EQ(icon.size, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(icon.at(x, y), Expected(x, y)) << x << ", " << y;
}

struct Size {
  int size;
  int enlarge;   // image pixels drawn n × n
  int reduce;    // or only every n-th image pixel
  int margin;    // transparent border
};

TEST(DesktopIcon, EverySizeIsCrisp) {
  const Size sizes[] = {{16, 1, 2, 0}, {48, 1, 1, 8}, {64, 2, 1, 0}, {128, 4, 1, 0}, {256, 8, 1, 0}};
  for (const Size& c : sizes) {
    SCOPED_TRACE(c.size);
    Rgba icon = ReadIcon(c.size);
    ASSERT_EQ(icon.size, c.size);
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) {
        const int ix = x - c.margin, iy = y - c.margin, shown = 32 * c.enlarge / c.reduce;
        const bool inside = ix >= 0 && iy >= 0 && ix < shown && iy < shown;
        const uint32_t want = inside ? Expected(ix / c.enlarge * c.reduce, iy / c.enlarge * c.reduce) : 0;
        ASSERT_EQ(icon.at(x, y), want) << x << ", " << y;
      }
  }
}

}  // namespace
