// Colours as a target stores them, and a DC's brush as the 8 x 8 pixels it paints.
#include "gdi/gdi_state.h"

namespace gdi {

// 0x??BBGGRR to 0x00RRGGBB: the bytes reversed and the top one dropped, one instruction for the three
// shifts and masks of taking each colour out and putting it back.
uint32_t pixelOf(COLORREF colour) { return __builtin_bswap32(uint32_t(colour)) >> 8; }

uint32_t nearestMono(uint32_t pixel) {
  // Luminance weights 0.299, 0.587, 0.114; white from half-way up (127.5 of 255).
  uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return 2 * (299 * r + 587 * g + 114 * b) > 255000 ? 0xFFFFFF : 0;
}

uint32_t drawnPixel(const Target& target, COLORREF colour) {
  uint32_t pixel = pixelOf(colour);
  bool mono = monoScreen() || (target.surface && target.surface->monochrome);
  return mono ? nearestMono(pixel) : pixel;
}

PixelTile brushTile(const DC& dc, const Brush& brush, const Target& target) {
  PixelTile tile;
  if (brush.style != Brush::Pattern) {
    for (auto& row : tile.pixels) row.fill(drawnPixel(target, brush.colour));
    return tile;
  }
  uint32_t zero = drawnPixel(target, dc.textColour), one = drawnPixel(target, dc.bkColour);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      tile.pixels[row][column] = (brush.pattern[row] >> (7 - column) & 1) ? one : zero;
  // Surface pixel x is device x - originX, at screen x - originX + screenX; the pattern starts at the
  // brush origin on the screen.
  POINT screen = dc.screenOf ? dc.screenOf(dc.screenOwner) : POINT{0, 0};
  tile.phaseX = target.originX - (screen.x + dc.screenX) + dc.brushOrgX;
  tile.phaseY = target.originY - (screen.y + dc.screenY) + dc.brushOrgY;
  return tile;
}

}  // namespace gdi
