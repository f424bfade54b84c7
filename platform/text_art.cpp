// The text-art decoder (text_art.h).
#include "text_art.h"

namespace text_art {

// The order is fixed by decode(), which uses a character's hex value as index: 'c' gives entry 12,
// 0x0000FF.
const uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// '#' and '+' give the same colours as '0' and 'f'; any unlisted character falls through to
// Unknown with rgb 0.
Pixel decode(char c) {
  if (c == '.') return {Pixel::Transparent, 0};
  if (c == '~') return {Pixel::Invert, 0};
  if (c == '#') return {Pixel::Colour, 0x000000};
  if (c == '+') return {Pixel::Colour, 0xFFFFFF};
  if (c >= '0' && c <= '9') return {Pixel::Colour, kPalette[c - '0']};
  if (c >= 'a' && c <= 'f') return {Pixel::Colour, kPalette[c - 'a' + 10]};
  return {};
}

}  // namespace text_art
