// Text: the two stock bitmap fonts, rasterised once by FreeType from the embedded PCF files (the fonts'
// own strikes, never antialiased), GetTextMetrics and DrawText. The files themselves come from
// platform/fonts/.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "embedded_fonts.h"
#include "codepage.h"
#include "gdi/gdi_state.h"

namespace gdi {

struct Glyph {
  int advance = 0;
  int left = 0, top = 0;   // bitmap's offset from the pen position, top measured up from the baseline
  int width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> bits;   // rows of `pitch` bytes, high bit leftmost
  bool at(int x, int y) const { return bits[size_t(y) * pitch + size_t(x / 8)] >> (7 - x % 8) & 1; }
};

struct Font {
  TEXTMETRIC metrics{};
  std::array<Glyph, 256> glyphs;   // by byte, through the font's character set
};

namespace {

struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library)) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

struct FreeTypeFace {
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
  }
};

// Reads every glyph the character set reaches. A byte whose character the font lacks gets the font's
// default glyph, which the PCF driver puts at index 0. FreeType is only needed here: the glyphs are
// copied out and the face closed.
std::unique_ptr<Font> rasterise(const EmbeddedFile& file, char32_t (*charset)(unsigned char), bool oem) {
  FreeTypeLibrary ft;
  FreeTypeFace handle;
  if (!ft.library ||
      FT_New_Memory_Face(ft.library, file.data, FT_Long(file.size), 0, &handle.face) ||
      handle.face->num_fixed_sizes < 1 || FT_Select_Size(handle.face, 0))
    return nullptr;
  FT_Face face = handle.face;
  auto font = std::make_unique<Font>();
  int maxAdvance = 0;
  for (int byte = 0; byte < 256; ++byte) {
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(charset(static_cast<unsigned char>(byte))));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
      return nullptr;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph& glyph = font->glyphs[byte];
    glyph.advance = int(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left, glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width), glyph.height = int(bitmap.rows);
    glyph.pitch = std::abs(bitmap.pitch);
    glyph.bits.resize(size_t(glyph.pitch) * size_t(glyph.height));
    for (int row = 0; row < glyph.height; ++row) {
      // A negative pitch means the rows run bottom-up in memory.
      const unsigned char* source =
          bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                            : bitmap.buffer + (glyph.height - 1 - row) * glyph.pitch;
      std::memcpy(&glyph.bits[size_t(row) * glyph.pitch], source, size_t(glyph.pitch));
    }
    maxAdvance = std::max(maxAdvance, glyph.advance);
  }

  TEXTMETRIC& tm = font->metrics;
  tm.tmAscent = int16_t(face->size->metrics.ascender >> 6);
  tm.tmDescent = int16_t(-face->size->metrics.descender >> 6);
  tm.tmHeight = int16_t(tm.tmAscent + tm.tmDescent);
  // What the cell holds above the font's nominal pixel size counts as internal leading.
  int pixelSize = int((face->available_sizes[0].y_ppem + 32) >> 6);
  tm.tmInternalLeading = int16_t(std::max(0, tm.tmHeight - pixelSize));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = int16_t(font->glyphs['x'].advance);
  tm.tmMaxCharWidth = int16_t(maxAdvance);
  tm.tmWeight = int16_t(face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400);
  tm.tmItalic = face->style_flags & FT_STYLE_FLAG_ITALIC ? 1 : 0;
  tm.tmFirstChar = oem ? 0x00 : 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = tm.tmFirstChar;
  tm.tmBreakChar = ' ';
  // Bit 0 marks a proportional font; the OEM set is 255.
  tm.tmPitchAndFamily = FT_IS_FIXED_WIDTH(face) ? 0 : 1;
  tm.tmCharSet = oem ? 255 : 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 75;   // both fonts are 75 dpi strikes
  return font;
}

struct Piece {
  const Glyph* glyph;
  bool underline;
};

// One line of text as glyphs: "&x" underlines x and "&&" is "&" unless DT_NOPREFIX; a lone '&' at the
// end draws nothing.
std::vector<Piece> layout(const Font& font, const unsigned char* text, int length, bool prefix) {
  std::vector<Piece> pieces;
  for (int i = 0; i < length; ++i) {
    bool underline = false;
    if (prefix && text[i] == '&') {
      if (++i == length) break;
      underline = text[i] != '&';
    }
    pieces.push_back(Piece{&font.glyphs[text[i]], underline});
  }
  return pieces;
}

int widthOf(const std::vector<Piece>& pieces) {
  int width = 0;
  for (const Piece& piece : pieces) width += piece.glyph->advance;
  return width;
}

struct Clip {
  int left, top, right, bottom;
  // Dirty area: what was actually painted.
  int paintedLeft = 0x7FFFFFFF, paintedTop = 0x7FFFFFFF, paintedRight = -0x7FFFFFFF,
      paintedBottom = -0x7FFFFFFF;

  // Paints surface pixels [x0, x1) x [y0, y1), cut to the clip.
  void fill(Surface& surface, int x0, int y0, int x1, int y1, uint32_t pixel) {
    x0 = std::max(x0, left), y0 = std::max(y0, top), x1 = std::min(x1, right), y1 = std::min(y1, bottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) surface.at(x, y) = pixel;
    paintedLeft = std::min(paintedLeft, x0), paintedTop = std::min(paintedTop, y0);
    paintedRight = std::max(paintedRight, x1), paintedBottom = std::max(paintedBottom, y1);
  }
};

}  // namespace

const Font* systemFont() {
  static const std::unique_ptr<Font> font = rasterise(kSystemFontFile, codepage::Windows1252ToUnicode, false);
  return font.get();
}

const Font* oemFixedFont() {
  static const std::unique_ptr<Font> font = rasterise(kOemFixedFontFile, codepage::CodePage437ToUnicode, true);
  return font.get();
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

  std::vector<std::vector<Piece>> lines;
  for (int start = 0;;) {
    int end = start;
    while (end < length && (single || bytes[end] != '\n')) ++end;
    int stop = !single && end > start && bytes[end - 1] == '\r' && end < length ? end - 1 : end;
    lines.push_back(layout(*font, bytes + start, stop - start, prefix));
    if (end >= length) break;
    start = end + 1;
  }
  const TEXTMETRIC& tm = font->metrics;
  int lineHeight = tm.tmHeight, textHeight = int(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    int width = 0;
    for (const auto& line : lines) width = std::max(width, widthOf(line));
    rect->right = int16_t(rect->left + width);
    rect->bottom = int16_t(rect->top + textHeight);
    return textHeight;
  }

  int top = rect->top;
  if (single && (format & DT_VCENTER)) {
    top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = rect->bottom - lineHeight;
  }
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

  for (const auto& line : lines) {
    int width = widthOf(line);
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (rect->right - rect->left - width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - width;
    }
    x += ox;
    int y = top + oy, baseline = y + tm.tmAscent;
    if (dc->bkMode == OPAQUE) clip.fill(surface, x, y, x + width, y + lineHeight, paper);
    for (const Piece& piece : line) {
      const Glyph& glyph = *piece.glyph;
      int gx = x + glyph.left, gy = baseline - glyph.top;
      for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column)
          if (glyph.at(column, row)) clip.fill(surface, gx + column, gy + row, gx + column + 1, gy + row + 1, ink);
      if (piece.underline) clip.fill(surface, x, baseline + 1, x + glyph.advance, baseline + 2, ink);
      x += glyph.advance;
    }
    top += lineHeight;
  }
  if (clip.paintedRight > clip.paintedLeft)
    surface.markDirty(clip.paintedLeft, clip.paintedTop, clip.paintedRight, clip.paintedBottom);
  return textHeight;
}
