// tallix-icon SIZE FILE: writes the icon "TALLIX" (its 32 × 32 16-colour image) as a SIZE × SIZE RGBA
// PNG, for the desktop's menus and launchers. Transparent pixels stay transparent; the icon has no
// inverting ones, and any there would be could not invert a desktop either, so they become transparent too.
// Every size keeps the pixels crisp: 32 × n is the image enlarged n times; a size between (48) is the
// largest such enlargement centred on a transparent square; below 32 (16) it is every second pixel of
// every second row, since no enlargement is that small and blending would blur it.
// tallix-icon --maskable SIZE FILE: the icon for systems that cut it to a shape of their own (a circle, a
// rounded square): opaque, the page's teal round the image, and the image within the circle such a cut
// always keeps (its diameter 80% of the side).
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/png_writer.h"
#include "resources/resources.h"
#include "text_art.h"

namespace {

// RGBA bytes of one text-art pixel; false for a character the art may not hold.
bool Rgba(char c, uint8_t rgba[4]) {
  const text_art::Pixel p = text_art::decode(c);
  if (p.kind == text_art::Pixel::Unknown) return false;
  const bool opaque = p.kind == text_art::Pixel::Colour;
  rgba[0] = opaque ? uint8_t(p.rgb >> 16) : 0, rgba[1] = opaque ? uint8_t(p.rgb >> 8) : 0;
  rgba[2] = opaque ? uint8_t(p.rgb) : 0, rgba[3] = opaque ? 255 : 0;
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
  std::string png;
  ReplaceOptions options;
  options.mode = 0666;
  ReplaceFailure failure;
  if (!EncodePng(size, size, true,
                 [&](int y, uint8_t* row) { std::memcpy(row, &out[size_t(y) * size_t(size) * 4], size_t(size) * 4); },
                 &png)) {
    std::fprintf(stderr, "tallix-icon: cannot encode the %d x %d PNG\n", size, size);
    return 1;
  }
  if (!ReplaceFileWhole(AT_FDCWD, argv[2], png, options, &failure)) {
    std::fprintf(stderr, "tallix-icon: cannot write %s: %s\n", argv[2], failure.message().c_str());
    return 1;
  }
  return 0;
}
