// A bitmap font ready to draw: the 256 glyphs of one 8-bit character set, rasterised from a PCF file
// when the program is built (font_compiler.cpp), and the figures the text metrics are made of. The
// tables are plain constant data, so nothing is read, inflated or rasterised when the program runs.
#ifndef TALLIX_PLATFORM_FONT_TABLE_H
#define TALLIX_PLATFORM_FONT_TABLE_H

#include <cstdint>

// One glyph: a 1-bit bitmap of `height` rows of `pitch` bytes (high bit leftmost) starting at `offset`
// in the font's `bits`, placed `left` pixels right of the pen and `top` pixels above the baseline.
struct GlyphBitmap {
  int16_t advance, left, top, width, height, pitch;
  uint32_t offset;
};

struct FontTable {
  int16_t ascent, descent;   // pixels above and below the baseline
  int16_t pixelSize;         // the strike's nominal size
  int16_t maxAdvance;
  bool bold, italic, fixedPitch;
  GlyphBitmap glyphs[256];   // by byte, through the font's character set
  const uint8_t* bits;
};

extern const FontTable kSystemFontTable;     // helvB14 from xfonts-75dpi, through Windows-1252
extern const FontTable kOemFixedFontTable;   // misc-fixed 8x13 from xfonts-base, through code page 437

#endif  // TALLIX_PLATFORM_FONT_TABLE_H
