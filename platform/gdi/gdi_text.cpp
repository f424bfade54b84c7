// Text: the two stock bitmap fonts (glyph tables made when the program is built, from Debian's PCF files;
// see platform/fonts/), GetTextMetrics and DrawText.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "fault_points.h"
#include "font_table.h"
#include "gdi/gdi_span.h"
#include "gdi/gdi_state.h"

namespace gdi {

using Glyph = GlyphBitmap;

struct Font {
  TEXTMETRIC metrics{};
  const FontTable* table = nullptr;
  const Glyph& glyph(unsigned char byte) const { return table->glyphs[byte]; }
};

namespace {

// The metrics a font table implies: the cell is ascent + descent high, what it holds above the strike's
// nominal size counts as internal leading, and the average width is that of 'x'.
Font fontFrom(const FontTable& table, bool oem) {
  Font font;
  font.table = &table;
  TEXTMETRIC& tm = font.metrics;
  tm.tmAscent = table.ascent;
  tm.tmDescent = table.descent;
  tm.tmHeight = int16_t(tm.tmAscent + tm.tmDescent);
  tm.tmInternalLeading = int16_t(std::max(0, tm.tmHeight - table.pixelSize));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = table.glyphs['x'].advance;
  tm.tmMaxCharWidth = table.maxAdvance;
  tm.tmWeight = int16_t(table.bold ? 700 : 400);
  tm.tmItalic = table.italic ? 1 : 0;
  tm.tmFirstChar = oem ? 0x00 : 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = tm.tmFirstChar;
  tm.tmBreakChar = ' ';
  // Bit 0 marks a proportional font; the OEM set is 255.
  tm.tmPitchAndFamily = table.fixedPitch ? 0 : 1;
  tm.tmCharSet = oem ? 255 : 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 75;   // both fonts are 75 dpi strikes
  return font;
}

// Calls visit(glyph, underline) for each glyph of one line of text: "&x" underlines x and "&&" is "&"
// unless DT_NOPREFIX; a lone '&' at the end draws nothing.
template <class Visit>
void forEachGlyph(const Font& font, const unsigned char* text, int length, bool prefix, Visit visit) {
  for (int i = 0; i < length; ++i) {
    bool underline = false;
    if (prefix && text[i] == '&') {
      if (++i == length) break;
      underline = text[i] != '&';
    }
    visit(font.glyph(text[i]), underline);
  }
}

int widthOf(const Font& font, const unsigned char* text, int length, bool prefix) {
  int width = 0;
  forEachGlyph(font, text, length, prefix, [&](const Glyph& glyph, bool) { width += glyph.advance; });
  return width;
}

// Calls visit(start, length) for each line of the text: lines end at '\n' (a '\r' before it is dropped)
// unless the text is a single line.
template <class Visit>
void forEachLine(const unsigned char* bytes, int length, bool single, Visit visit) {
  for (int start = 0;;) {
    int end = single ? length : start;
    while (end < length && bytes[end] != '\n') ++end;
    int stop = !single && end > start && bytes[end - 1] == '\r' && end < length ? end - 1 : end;
    visit(start, stop - start);
    if (end >= length) break;
    start = end + 1;
  }
}

struct Clip {
  int left, top, right, bottom;
  // Dirty area: what was actually painted.
  int paintedLeft = 0x7FFFFFFF, paintedTop = 0x7FFFFFFF, paintedRight = -0x7FFFFFFF,
      paintedBottom = -0x7FFFFFFF;

  void painted(int x0, int y0, int x1, int y1) {
    paintedLeft = std::min(paintedLeft, x0), paintedTop = std::min(paintedTop, y0);
    paintedRight = std::max(paintedRight, x1), paintedBottom = std::max(paintedBottom, y1);
  }

  // Paints surface pixels [x0, x1) x [y0, y1), cut to the clip.
  void fill(Surface& surface, int x0, int y0, int x1, int y1, uint32_t pixel) {
    x0 = std::max(x0, left), y0 = std::max(y0, top), x1 = std::min(x1, right), y1 = std::min(y1, bottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) FillSpan(&surface.at(x0, y), x1 - x0, pixel);
    painted(x0, y0, x1, y1);
  }

  // Paints the set bits of glyph g with its top-left pixel at surface (gx, gy), cut to the clip. Bits
  // are rows of bytes, the high bit of each byte leftmost.
  void glyph(Surface& surface, const Font& font, const Glyph& g, int gx, int gy, uint32_t pixel) {
    int c0 = std::max(0, left - gx), c1 = std::min<int>(g.width, right - gx);
    int r0 = std::max(0, top - gy), r1 = std::min<int>(g.height, bottom - gy);
    if (c0 >= c1 || r0 >= r1) return;
    if (g.pitch > 4) return wideGlyph(surface, font, g, gx, gy, pixel, c0, c1, r0, r1);
    // A row of up to 32 columns is one word, its leftmost column the high bit: only the columns within the
    // clip are kept, each run of set bits is one fill, and the painted box grows once for the whole glyph.
    uint32_t within = (~0u >> c0) & (c1 >= 32 ? ~0u : ~(~0u >> c1));
    uint32_t columns = 0;
    int firstRow = -1, lastRow = -1;
    const uint8_t* bytes = &font.table->bits[g.offset + size_t(r0) * size_t(g.pitch)];
    for (int row = r0; row < r1; ++row, bytes += g.pitch) {
      uint32_t set = uint32_t(bytes[0]) << 24;
      switch (g.pitch) {
        case 4: set |= uint32_t(bytes[3]);
          [[fallthrough]];
        case 3: set |= uint32_t(bytes[2]) << 8;
          [[fallthrough]];
        case 2: set |= uint32_t(bytes[1]) << 16;
          break;
        default: break;
      }
      set &= within;
      if (!set) continue;
      columns |= set;
      if (firstRow < 0) firstRow = row;
      lastRow = row;
      uint32_t* line = &surface.at(0, gy + row) + gx;
      while (set) {
        int first = std::countl_zero(set);
        int run = std::countl_one(set << first);
        std::fill_n(line + first, run, pixel);
        set = first + run >= 32 ? 0 : set & (~0u >> (first + run));
      }
    }
    if (firstRow >= 0)
      painted(gx + std::countl_zero(columns), gy + firstRow, gx + 32 - std::countr_zero(columns), gy + lastRow + 1);
  }

  // The same, a byte at a time, for glyphs wider than 32 columns.
  void wideGlyph(Surface& surface, const Font& font, const Glyph& g, int gx, int gy, uint32_t pixel, int c0,
                 int c1, int r0, int r1) {
    for (int row = r0; row < r1; ++row) {
      const uint8_t* bits = &font.table->bits[g.offset + size_t(row) * size_t(g.pitch)];
      uint32_t* line = &surface.at(0, gy + row) + gx;
      for (int column = c0; column < c1; ++column) {
        if (!(bits[column >> 3] >> (7 - (column & 7)) & 1)) continue;
        line[column] = pixel;
        painted(gx + column, gy + row, gx + column + 1, gy + row + 1);
      }
    }
  }
};

// Copies `rows` rows of W pixels, `pitch` pixels apart in `from` and `stride` apart in `to`. A glyph's cell
// is a few pixels wide: with the width fixed, a row is a few moves laid out in line, where a call of the C
// library's memcpy would cost more than the pixels themselves.
template <size_t W>
void copyRows(uint32_t* to, size_t stride, const uint32_t* from, size_t pitch, int rows) {
#pragma GCC unroll 4
  for (int row = 0; row < rows; ++row, to += stride, from += pitch) std::memcpy(to, from, W * sizeof *to);
}
using RowCopy = void (*)(uint32_t*, size_t, const uint32_t*, size_t, int);
template <size_t... W>
constexpr std::array<RowCopy, sizeof...(W)> rowCopies(std::index_sequence<W...>) {
  return {&copyRows<W>...};
}
constexpr auto kRowCopies = rowCopies(std::make_index_sequence<33>{});   // widths 0 to 32

void copyCellRows(uint32_t* to, size_t stride, const uint32_t* from, size_t pitch, int width, int rows) {
  if (size_t(width) < kRowCopies.size()) return kRowCopies[size_t(width)](to, stride, from, pitch, rows);
  for (int row = 0; row < rows; ++row, to += stride, from += pitch) std::memcpy(to, from, size_t(width) * sizeof *to);
}

// Opaque text as finished cells: each glyph's advance by the line's height in one font, one ink and one
// paper, paper with the glyph's bits in ink, so that drawing the glyph is a copy of its cell's rows. Only
// a glyph whose bits lie within its cell has one (its neighbours' cells would cover what it spills). The
// cells are made as their glyphs are first drawn, and a glyph found to have none is remembered as such;
// another font or pair of colours starts the cache afresh, and so does a glyph for which there is no room
// left.
class CellCache {
 public:
  // Whether glyph g of the font has a cell: its bits lie within it, and it is not too large.
  static bool hasCell(const Font& font, const Glyph& g) {
    const int height = font.metrics.tmHeight, top = font.metrics.tmAscent - g.top;
    return g.left >= 0 && g.left + g.width <= g.advance && top >= 0 && top + g.height <= height &&
           size_t(g.advance) * size_t(height) <= kPixels;
  }

  // The cells asked for next are of this font in these colours.
  void use(const Font& font, uint32_t ink, uint32_t paper) {
    if (&font != font_ || ink != ink_ || paper != paper_) {
      font_ = &font, ink_ = ink, paper_ = paper;
      clear();
    }
  }

  // The cell of glyph g of the font in use (advance x tmHeight pixels, row by row); nullptr when it has
  // none.
  const uint32_t* cell(const Glyph& g) {
    const auto index = size_t(&g - font_->table->glyphs);
    uint16_t at = at_[index];
    if (at == kNone) at = make(g, index);
    return at == kNoCell ? nullptr : pixels_.data() + at;
  }

 private:
  static constexpr size_t kPixels = 8192;   // 32 KB: the digits and letters of a panel's texts
  static constexpr uint16_t kNone = 0xFFFF, kNoCell = 0xFFFE;   // not made yet; the glyph has no cell
  static_assert(kPixels < kNoCell);

  void clear() {
    at_.fill(kNone);
    used_ = 0;
  }

  uint16_t make(const Glyph& g, size_t index) {
    if (!hasCell(*font_, g)) return at_[index] = kNoCell;
    const int top = font_->metrics.tmAscent - g.top;
    const size_t size = size_t(g.advance) * size_t(font_->metrics.tmHeight);
    if (used_ + size > kPixels) clear();
    uint32_t* cell = pixels_.data() + used_;
    std::fill_n(cell, size, paper_);
    for (int row = 0; row < g.height; ++row) {
      const uint8_t* bits = &font_->table->bits[g.offset + size_t(row) * size_t(g.pitch)];
      for (int column = 0; column < g.width; ++column)
        if (bits[column >> 3] >> (7 - (column & 7)) & 1) cell[(top + row) * g.advance + g.left + column] = ink_;
    }
    at_[index] = uint16_t(used_);
    used_ += size;
    return at_[index];
  }

  const Font* font_ = nullptr;
  uint32_t ink_ = 0, paper_ = 0;
  std::array<uint16_t, 256> at_{};   // where each glyph's cell starts in pixels_, or kNone or kNoCell
  size_t used_ = 0;
  std::array<uint32_t, kPixels> pixels_;
};

CellCache& cellCache() {
  static CellCache cache;   // static storage: its pages are the system's only once cells are made
  return cache;
}

}  // namespace

const Font* systemFont() {
  static const Font font = fontFrom(kSystemFontTable, false);
  return &font;
}

const Font* oemFixedFont() {
  static const Font font = fontFrom(kOemFixedFontTable, true);
  return &font;
}

}  // namespace gdi

using namespace gdi;

namespace {

const Font* fontOf(const DC& dc) {
  auto* object = findAs<FontObject>(dc.font);
  return object ? object->font : nullptr;
}

}  // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (faults::Injected("GetTextMetrics")) return FALSE;
  DC* dc = findDC(hdc);
  const Font* font = dc ? fontOf(*dc) : nullptr;
  if (!font || !tm) return FALSE;
  *tm = font->metrics;
  return TRUE;
}

// Lines are broken at '\n' (a '\r' before it is dropped) unless DT_SINGLELINE; each is tmHeight high.
// Horizontally a line starts at rect.left, at rect.left + (width - textWidth) / 2 with DT_CENTER, or at
// rect.right - textWidth with DT_RIGHT. With DT_SINGLELINE, DT_VCENTER puts the top at
// rect.top + (height - tmHeight) / 2 and DT_BOTTOM at rect.bottom - tmHeight. The text is clipped to the
// rectangle unless DT_NOCLIP, and always to the DC's clip. OPAQUE fills each line's cells (its advance
// widths by tmHeight) with the background colour first. The underline of a prefixed character is the row
// below the baseline, across the character's advance. DT_CALCRECT draws nothing and sets rect's right and
// bottom to fit the text. Returns the height of the text; 0 for an unknown DC, a missing text or rect.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  DC* dc = findDC(hdc);
  const Font* font = dc ? fontOf(*dc) : nullptr;
  if (!font || !text || !rect) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int length = count < 0 ? int(std::strlen(text)) : count;
  bool single = format & DT_SINGLELINE, prefix = !(format & DT_NOPREFIX);

  int lineCount = 0, widest = 0;
  forEachLine(bytes, length, single, [&](int start, int n) {
    ++lineCount;
    if (format & DT_CALCRECT) widest = std::max(widest, widthOf(*font, bytes + start, n, prefix));
  });
  const TEXTMETRIC& tm = font->metrics;
  int lineHeight = tm.tmHeight, textHeight = lineCount * lineHeight;

  if (format & DT_CALCRECT) {
    rect->right = int16_t(rect->left + widest);
    rect->bottom = int16_t(rect->top + textHeight);
    return textHeight;
  }

  int top = rect->top;
  if (single && (format & DT_VCENTER)) {
    top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - lineHeight;
  }
  drawHeldDrawing();
  Target target = targetOf(*dc);
  if (target.empty()) return textHeight;
  int ox = target.originX, oy = target.originY;
  Clip clip{target.clipLeft, target.clipTop, target.clipRight, target.clipBottom};
  if (!(format & DT_NOCLIP)) {
    clip.left = std::max(clip.left, rect->left + ox), clip.top = std::max(clip.top, rect->top + oy);
    clip.right = std::min(clip.right, rect->right + ox), clip.bottom = std::min(clip.bottom, rect->bottom + oy);
  }
  Surface& surface = *target.surface;
  uint32_t ink = drawnPixel(target, dc->textColour), paper = drawnPixel(target, dc->bkColour);
  CellCache& cache = cellCache();

  forEachLine(bytes, length, single, [&](int start, int n) {
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (rect->right - rect->left - widthOf(*font, bytes + start, n, prefix)) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - widthOf(*font, bytes + start, n, prefix);
    }
    x += ox;
    int y = top + oy, baseline = y + tm.tmAscent;
    const bool opaque = dc->bkMode == OPAQUE;
    // Whether ink remains to be drawn over the line: all of it for transparent text; for opaque text the
    // glyphs without a cell and the underlines.
    bool inkLeft = !opaque;
    if (opaque) {
      // The line's cells, each glyph's from the cache where it has one, paper elsewhere.
      const int r0 = std::max(clip.top, y), r1 = std::min(clip.bottom, y + lineHeight);
      const size_t stride = size_t(surface.width);
      // Row r0 of the surface, where every shown cell starts: worked out once for the line.
      uint32_t* const line = r0 < r1 ? &surface.at(0, r0) : nullptr;
      cache.use(*font, ink, paper);
      int cx = x;
      forEachGlyph(*font, bytes + start, n, prefix, [&](const Glyph& glyph, bool underline) {
        const int c0 = std::max(clip.left, cx), c1 = std::min(clip.right, cx + glyph.advance);
        const bool shown = c0 < c1 && r0 < r1;
        // No cell is made for a glyph out of sight; its ink may still show if it has no cell.
        const uint32_t* cell = shown ? cache.cell(glyph) : nullptr;
        inkLeft = inkLeft || underline || !(shown ? cell != nullptr : CellCache::hasCell(*font, glyph));
        if (shown && cell) {
          copyCellRows(line + c0, stride, cell + (r0 - y) * glyph.advance + (c0 - cx),
                       size_t(glyph.advance), c1 - c0, r1 - r0);
        } else if (shown) {
          for (int row = r0; row < r1; ++row) FillSpan(&surface.at(c0, row), c1 - c0, paper);
        }
        cx += glyph.advance;
      });
      // The cells side by side are the line: cx - x is its width.
      const int c0 = std::max(clip.left, x), c1 = std::min(clip.right, cx);
      if (c0 < c1 && r0 < r1) clip.painted(c0, r0, c1, r1);
    }
    if (inkLeft) {
      forEachGlyph(*font, bytes + start, n, prefix, [&](const Glyph& glyph, bool underline) {
        if (!opaque || !CellCache::hasCell(*font, glyph))
          clip.glyph(surface, *font, glyph, x + glyph.left, baseline - glyph.top, ink);
        if (underline) clip.fill(surface, x, baseline + 1, x + glyph.advance, baseline + 2, ink);
        x += glyph.advance;
      });
    }
    top += lineHeight;
  });
  if (clip.paintedRight > clip.paintedLeft)
    surface.markDirty(clip.paintedLeft, clip.paintedTop, clip.paintedRight, clip.paintedBottom);
  return textHeight;
}
