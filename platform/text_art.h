// The characters of the resources' text-art images (win16res.h describes them) and the colours of the
// 16-colour palette they index. One decoder for everything that shows an image: the platform's cursors
// and icons, and the tool that draws the desktop's icons.
#ifndef TALLIX_PLATFORM_TEXT_ART_H
#define TALLIX_PLATFORM_TEXT_ART_H

#include <cstdint>

namespace text_art {

// The palette's colours, 0x00RRGGBB, as the screen shows them.
extern const uint32_t kPalette[16];

// What one character means: an opaque colour, transparency, inversion of the screen, or nothing an
// image may hold (upper-case letters too: the palette's digits are '0' to '9' and 'a' to 'f').
struct Pixel {
  enum Kind { Colour, Transparent, Invert, Unknown } kind = Unknown;
  uint32_t rgb = 0;   // Colour only
};

Pixel decode(char c);

}  // namespace text_art

#endif  // TALLIX_PLATFORM_TEXT_ART_H
