// tallix-icon SIZE FILE: writes the icon "TALLIX" (its 32 × 32 16-colour image) as a SIZE × SIZE RGBA
// PNG, for the desktop's menus and launchers. Transparent pixels stay transparent; the icon has no
// inverting ones, and any there would be could not invert a desktop either, so they become transparent too.
// Every size keeps the pixels crisp: 32 × n is the image enlarged n times; a size between (48) is the
// largest such enlargement centred on a transparent square; below 32 (16) it is every second pixel of
// every second row, since no enlargement is that small and blending would blur it.
// tallix-icon --maskable SIZE FILE: the icon for systems that cut it to a shape of their own (a circle, a
// rounded square): opaque, the page's teal round the image, and the image within the circle such a cut
// always keeps (its diameter 80% of the side).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/resources.h"

namespace {

// The 16 colours of the palette that win16res.h names, as the screen shows them.
constexpr uint32_t Palette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// RGBA bytes of one text-art pixel; false for a character the art may not hold.
bool Rgba(char c, uint8_t rgba[4]) {
  uint32_t rgb = 0;
  bool opaque = true;
  if (c >= '0' && c <= '9') rgb = Palette[c - '0'];
  else if (c >= 'a' && c <= 'f') rgb = Palette[c - 'a' + 10];
  else if (c == '#') rgb = 0x000000;
  else if (c == '+') rgb = 0xFFFFFF;
  else if (c == '.' || c == '~') opaque = false;
  else return false;
  rgba[0] = uint8_t(rgb >> 16), rgba[1] = uint8_t(rgb >> 8), rgba[2] = uint8_t(rgb);
  rgba[3] = opaque ? 255 : 0;
  if (!opaque) rgba[0] = rgba[1] = rgba[2] = 0;
  return true;
}

// How the 32 × 32 image is laid on a square of `size` pixels: each image pixel enlarged to `enlarge`
// pixels, or only every `reduce`-th one taken, and a transparent margin round it.
struct Placement {
  int enlarge = 1, reduce = 1, margin = 0;
};

Placement PlacementFor(int size, bool maskable) {
  Placement p;
  if (maskable) {
    // The largest enlargement whose square fits the kept circle: its diagonal at most 0.8 × size.
    p.enlarge = 1;
    while (32.0 * (p.enlarge + 1) * 1.41421356 <= 0.8 * size) ++p.enlarge;
    p.margin = (size - 32 * p.enlarge) / 2;
    return p;
  }
  if (size >= 32) {
    p.enlarge = size / 32;
  } else {
    p.reduce = (32 + size - 1) / size;
  }
  p.margin = (size - 32 * p.enlarge / p.reduce) / 2;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::strcmp(argv[1], "--maskable") == 0;
  if (maskable) --argc, ++argv;
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 1 || size > 1024 || (maskable && size < 64)) {
    std::fprintf(stderr, "usage: tallix-icon [--maskable] SIZE FILE.png (SIZE from 1 to 1024, 64 up for --maskable)\n");
    return 2;
  }
  const ImageResource* chosen = nullptr;
  for (int i = 0; i < TallixIcon.imageCount; ++i) {
    const ImageResource& image = TallixIcon.images[i];
    if (image.width == 32 && image.height == 32 && image.bitsPerPixel == 4 && image.colours == 16)
      chosen = &image;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "tallix-icon: the icon TALLIX has no 32 x 32 16-colour image\n");
    return 1;
  }
  std::vector<uint8_t> rgba(size_t(32 * 32 * 4));
  for (int y = 0; y < 32; ++y) {
    const char* row = chosen->rows[y];
    if (std::strlen(row) != 32) {
      std::fprintf(stderr, "tallix-icon: row %d of the icon is not 32 pixels wide\n", y);
      return 1;
    }
    for (int x = 0; x < 32; ++x)
      if (!Rgba(row[x], &rgba[size_t(y * 32 + x) * 4])) {
        std::fprintf(stderr, "tallix-icon: unknown pixel '%c' at (%d, %d)\n", row[x], x, y);
        return 1;
      }
  }
  const Placement place = PlacementFor(size, maskable);
  std::vector<uint8_t> out(size_t(size) * size_t(size) * 4, 0);
  if (maskable) {
    uint8_t teal[4];
    Rgba('6', teal);
    for (size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], teal, 4);
  }
  const int shown = 32 * place.enlarge / place.reduce;
  for (int y = 0; y < shown; ++y)
    for (int x = 0; x < shown; ++x) {
      const int sx = x / place.enlarge * place.reduce, sy = y / place.enlarge * place.reduce;
      if (maskable && rgba[size_t(sy * 32 + sx) * 4 + 3] == 0) continue;
      std::memcpy(&out[(size_t(y + place.margin) * size_t(size) + size_t(x + place.margin)) * 4],
                  &rgba[size_t(sy * 32 + sx) * 4], 4);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[2], 0, out.data(), 0, nullptr)) {
    std::fprintf(stderr, "tallix-icon: cannot write %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
