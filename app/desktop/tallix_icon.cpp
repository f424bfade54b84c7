// tallix-icon FILE: writes the icon "TALLIX" (its 32 × 32 16-colour image) as an RGBA PNG, for the
// desktop's menus and launchers. Transparent pixels stay transparent; the icon has no inverting ones, and
// any there would be could not invert a desktop either, so they become transparent too.
#include <png.h>

#include <cstdint>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tallix-icon FILE.png\n");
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
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 32;
  image.height = 32;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "tallix-icon: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
