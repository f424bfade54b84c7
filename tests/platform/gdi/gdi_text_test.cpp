// Text: DrawText's placement for the flag combinations the program uses, clipping, background modes,
// prefixes, the character sets of both fonts, and what GetTextMetrics promises about the drawn text.
#include "gdi_test_support.h"

namespace {

constexpr uint32_t kGrey = 0x808080, kRed = 0xFF0000;
constexpr UINT kSingle = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
  }
};

// The smallest box holding every pixel that is not `background`; all zero for none.
Box PaintedBox(const Surface& surface, uint32_t background) {
  Box box{surface.width, surface.height, 0, 0};
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      if (surface.at(x, y) != background) {
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
      }
  return box.right ? box : Box{0, 0, 0, 0};
}

int Count(const Surface& surface, uint32_t colour) {
  return int(std::count(surface.pixels.begin(), surface.pixels.end(), colour));
}

class TextTest : public GdiTest {
 protected:
  Surface surface{80, 40, kGrey};
  HDC dc{};
  void SetUp() override {
    GdiTest::SetUp();
    dc = surfaceDC(surface);
  }
  void UseOemFont() { SelectObject(dc, GetStockObject(OEM_FIXED_FONT)); }
  int WidthOf(const char* text, UINT format = DT_NOPREFIX) {
    RECT rect{0, 0, 0, 0};
    DrawText(dc, text, -1, &rect, format | DT_CALCRECT | DT_SINGLELINE);
    return rect.right;
  }
};

// With an opaque red background the painted area is exactly the text's cells (cut to the clip), which
// shows where DrawText put the text: x from the alignment, y from DT_VCENTER.
struct Placement {
  const char* name;
  bool oem;
  const char* text;
  RECT rect;
  UINT format;
  Box cells;
};

class DrawTextPlacement : public TextTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(DrawTextPlacement, CellsWhereTheFlagsPutThem) {
  const Placement& c = GetParam();
  if (c.oem) UseOemFont();
  SetBkColor(dc, RGB(255, 0, 0));
  RECT rect = c.rect;
  EXPECT_EQ(DrawText(dc, c.text, -1, &rect, c.format), c.oem ? 13 : 16);
  EXPECT_EQ(PaintedBox(surface, kGrey), c.cells);
  EXPECT_EQ(Box({surface.dirtyLeft, surface.dirtyTop, surface.dirtyRight, surface.dirtyBottom}), c.cells);
  EXPECT_EQ(rect.right, c.rect.right);   // the rectangle is left alone without DT_CALCRECT
}

// OEM cells are 8 x 13, so "CHS" is 24 wide; the system font's "0.5" is 8 + 4 + 8 = 20 wide and 16 high.
INSTANTIATE_TEST_SUITE_P(
    Gdi, DrawTextPlacement,
    ::testing::Values(
        // A key label: (37 - 24) / 2 = 6 and (18 - 13) / 2 = 2.
        Placement{"KeyLabel", true, "CHS", {10, 5, 47, 23}, DT_CENTER | kSingle | DT_NOCLIP, {16, 7, 40, 20}},
        // The annunciators: flush right, (32 - 16) / 2 = 8 down.
        Placement{"Annunciators", false, "0.5", {4, 2, 70, 34}, DT_RIGHT | kSingle | DT_NOCLIP, {50, 10, 70, 26}},
        // The number, clipped to the panel: cut at its right edge (and at its top and bottom).
        Placement{"NumberClipped", false, "0.5", {4, 2, 14, 14}, DT_LEFT | kSingle, {4, 2, 14, 14}},
        // An error text, not clipped: (12 - 16) / 2 = -2 truncates to 2 above the top.
        Placement{"ErrorUnclipped", false, "0.5", {4, 4, 14, 16}, DT_LEFT | kSingle | DT_NOCLIP, {4, 2, 24, 18}},
        // A text wider than the rectangle: (10 - 24) / 2 = -7 from the left, and (5 - 13) / 2 = -4.
        Placement{"CentreOverflow", true, "CHS", {20, 20, 30, 25}, DT_CENTER | kSingle | DT_NOCLIP, {13, 16, 37, 29}},
        // Without DT_VCENTER the text starts at the top.
        Placement{"Top", true, "CHS", {0, 3, 40, 30}, DT_SINGLELINE | DT_NOPREFIX, {0, 3, 24, 16}},
        // DT_BOTTOM puts its cells' bottom on the rectangle's bottom.
        Placement{"Bottom", true, "CHS", {0, 3, 40, 30}, DT_BOTTOM | DT_SINGLELINE, {0, 17, 24, 30}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextTest, DcClipHoldsEvenWithNoClip) {
  Surface small(30, 20, kGrey);
  HDC clipped = gdi::createSurfaceDC(&small, 0, 0, RECT{0, 0, 10, 20}, 0, 0);
  RECT rect{0, 0, 30, 20};
  DrawText(clipped, "0.5", -1, &rect, DT_LEFT | DT_NOCLIP | DT_SINGLELINE);
  EXPECT_EQ(PaintedBox(small, kGrey), (Box{0, 0, 10, 16}));
}

TEST_F(TextTest, DeviceOriginShiftsText) {
  Surface shifted(40, 30, kGrey);
  HDC offset = gdi::createSurfaceDC(&shifted, 5, 7, RECT{0, 0, 40, 30}, 0, 0);
  RECT rect{0, 0, 18, 16};
  DrawText(offset, "0.5", -1, &rect, DT_LEFT | DT_SINGLELINE);
  EXPECT_EQ(PaintedBox(shifted, kGrey), (Box{5, 7, 23, 23}));
}

TEST_F(TextTest, TransparentLeavesTheBackground) {
  RECT rect{0, 0, 80, 40};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 0, 0));
  DrawText(dc, "HEX", -1, &rect, DT_LEFT | DT_SINGLELINE);
  int ink = Count(surface, kRed);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(ink + Count(surface, kGrey), 80 * 40);   // nothing but ink was drawn

  Surface opaque(80, 40, kGrey);
  HDC other = surfaceDC(opaque);
  SetTextColor(other, RGB(255, 0, 0));
  DrawText(other, "HEX", -1, &rect, DT_LEFT | DT_SINGLELINE);
  EXPECT_EQ(Count(opaque, kRed), ink);   // the same glyphs
  EXPECT_EQ(Count(opaque, kWhite) + ink, WidthOf("HEX") * 16);   // on white cells
}

TEST_F(TextTest, CountLimitsTheText) {
  RECT rect{0, 0, 0, 0};
  EXPECT_EQ(DrawText(dc, "0.55", 3, &rect, DT_CALCRECT | DT_SINGLELINE), 16);
  EXPECT_EQ(rect.right, WidthOf("0.5"));
  EXPECT_EQ(rect.bottom, 16);
  EXPECT_FALSE(surface.hasDirty());   // DT_CALCRECT draws nothing
  EXPECT_EQ(WidthOf("x"), 7);         // tmAveCharWidth is the width of 'x'
  EXPECT_EQ(DrawText(dc, nullptr, -1, &rect, DT_LEFT), 0);
  EXPECT_EQ(DrawText(dc, "x", -1, nullptr, DT_LEFT), 0);
}

TEST_F(TextTest, LinesBreakWithoutSingleLine) {
  RECT rect{0, 0, 80, 40};
  SetBkColor(dc, RGB(255, 0, 0));
  EXPECT_EQ(DrawText(dc, "0.5\r\n.", -1, &rect, DT_CENTER), 32);
  EXPECT_EQ(PaintedBox(surface, kGrey), (Box{30, 0, 50, 32}));   // "0.5" is 20 wide
  EXPECT_EQ(WidthOf("0.5"), 20);
  // Each line is centred by itself: the second one's cell starts at (80 - its width) / 2.
  int second = (80 - WidthOf(".")) / 2;
  EXPECT_EQ(surface.at(second - 1, 20), kGrey);
  EXPECT_NE(surface.at(second, 20), kGrey);
}

// "&x" underlines x on the row below the baseline (13 + 1); "&&" is a plain "&".
TEST_F(TextTest, PrefixUnderlinesAndEscapes) {
  RECT rect{0, 0, 80, 40};
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, "&Edit", -1, &rect, DT_LEFT | DT_SINGLELINE);
  int e = WidthOf("E");
  for (int x = 0; x < e; ++x) EXPECT_EQ(surface.at(x, 14), kBlack) << x;
  EXPECT_EQ(surface.at(e + 1, 14), kGrey);
  EXPECT_EQ(WidthOf("&Edit", 0), WidthOf("Edit"));

  Surface plain(80, 40, kGrey);
  HDC other = surfaceDC(plain);
  SetBkMode(other, TRANSPARENT);
  DrawText(other, "&Edit", -1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(plain.at(0, 14), kGrey);   // no underline, and the '&' itself drawn
  EXPECT_EQ(WidthOf("&&", 0), WidthOf("&"));
  EXPECT_EQ(WidthOf("a&", 0), WidthOf("a"));
}

// Opaque text is its cells in the background colour with the glyphs' ink over them, whatever was drawn
// before it: the same pixels and dirty area as a fill of each line's cells followed by the same text drawn
// transparently. The cases follow each other in one run, in other colours and fonts, with glyphs that
// spill out of their cells (the OEM font's box drawing), underlines, a rectangle that cuts the cells, a
// monochrome picture, and every glyph of both fonts.
TEST_F(GdiTest, OpaqueTextIsItsCellsThenTheInk) {
  struct Case {
    int font;
    COLORREF ink, paper;
    std::string text;
    RECT rect;
    UINT format;
    bool mono;
  };
  std::string everyByte;   // ten glyphs a line
  for (int i = 1; i < 256; ++i) everyByte += (i == '\n' || i == '\r' ? 'x' : char(i)) + std::string(i % 10 ? "" : "\n");
  const Case cases[] = {
      {SYSTEM_FONT, RGB(0, 0, 0), RGB(255, 255, 255), "0.0000", {3, 2, 90, 34}, DT_LEFT | kSingle, false},
      {SYSTEM_FONT, RGB(255, 255, 255), RGB(0, 0, 0), "0.0000", {3, 2, 90, 34}, DT_LEFT | kSingle, false},
      {SYSTEM_FONT, RGB(0, 0, 0), RGB(255, 255, 255), "-1.5E+07", {5, 4, 40, 14}, DT_RIGHT | kSingle, false},
      {SYSTEM_FONT, RGB(0, 0, 0), RGB(192, 192, 192), "-1.5E+07", {5, 4, 60, 24}, DT_RIGHT | kSingle, false},
      {OEM_FIXED_FONT, RGB(0, 0, 0), RGB(255, 255, 255), "\xC4\xC5\xDB\xB3\xCD-\n\xC4\xC4", {0, 0, 90, 40},
       DT_CENTER | DT_NOPREFIX, false},
      {OEM_FIXED_FONT, RGB(255, 0, 0), RGB(0, 0, 255), "&Edit &&\n&Help", {1, 1, 90, 30}, DT_LEFT, false},
      {SYSTEM_FONT, RGB(200, 0, 0), RGB(240, 240, 0), "&File", {2, 3, 90, 30}, DT_LEFT | DT_SINGLELINE, true},
      {SYSTEM_FONT, RGB(0, 0, 0), RGB(255, 255, 255), everyByte, {0, 0, 120, 420}, DT_LEFT | DT_NOPREFIX, false},
      {OEM_FIXED_FONT, RGB(0, 0, 0), RGB(255, 255, 255), everyByte, {0, 0, 120, 420}, DT_LEFT | DT_NOPREFIX, false},
      {SYSTEM_FONT, RGB(0, 0, 0), RGB(255, 255, 255), everyByte, {0, 0, 120, 420}, DT_LEFT | DT_NOPREFIX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Surface opaque(128, 420, c.mono ? kWhite : kGrey);
    opaque.monochrome = c.mono;
    Surface layered = opaque;
    HDC one = surfaceDC(opaque), other = surfaceDC(layered);
    for (HDC dc : {one, other}) {
      SelectObject(dc, GetStockObject(c.font));
      SetTextColor(dc, c.ink);
      SetBkColor(dc, c.paper);
    }
    RECT rect = c.rect;
    DrawText(one, c.text.c_str(), -1, &rect, c.format);

    HBRUSH paper = CreateSolidBrush(c.paper);
    SelectObject(other, paper);
    TEXTMETRIC tm;
    GetTextMetrics(other, &tm);
    const bool single = c.format & DT_SINGLELINE;
    int top = single && (c.format & DT_VCENTER) ? c.rect.top + (c.rect.bottom - c.rect.top - tm.tmHeight) / 2
                                                 : c.rect.top;
    for (size_t start = 0; start <= c.text.size(); top += tm.tmHeight) {
      size_t end = single ? c.text.size() : std::min(c.text.find('\n', start), c.text.size());
      RECT line{0, 0, 0, 0};
      DrawText(other, c.text.c_str() + start, int(end - start), &line,
               (c.format & DT_NOPREFIX) | DT_CALCRECT | DT_SINGLELINE);
      int left = c.rect.left;
      if (c.format & DT_CENTER) left += (c.rect.right - c.rect.left - line.right) / 2;
      if (c.format & DT_RIGHT) left = c.rect.right - line.right;
      RECT cells{int16_t(std::max<int>(left, c.rect.left)), int16_t(std::max<int>(top, c.rect.top)),
                 int16_t(std::min<int>(left + line.right, c.rect.right)),
                 int16_t(std::min<int>(top + tm.tmHeight, c.rect.bottom))};
      if (cells.right > cells.left && cells.bottom > cells.top)
        PatBlt(other, cells.left, cells.top, cells.right - cells.left, cells.bottom - cells.top, PATCOPY);
      start = end + 1;
    }
    SetBkMode(other, TRANSPARENT);
    rect = c.rect;
    DrawText(other, c.text.c_str(), -1, &rect, c.format);
    SelectObject(other, GetStockObject(WHITE_BRUSH));
    DeleteObject(paper);

    EXPECT_TRUE(opaque.pixels == layered.pixels);
    EXPECT_EQ(Box({opaque.dirtyLeft, opaque.dirtyTop, opaque.dirtyRight, opaque.dirtyBottom}),
              Box({layered.dirtyLeft, layered.dirtyTop, layered.dirtyRight, layered.dirtyBottom}));
    gdi::deleteSurfaceDC(one);
    gdi::deleteSurfaceDC(other);
  }
}

// Draws byte `code` alone and returns the picture; empty when nothing was drawn.
std::string GlyphPicture(HGDIOBJ font, unsigned char code) {
  Surface surface(16, 16, kWhite);
  RECT clip{0, 0, 16, 16};
  HDC dc = gdi::createSurfaceDC(&surface, 0, 0, clip, 0, 0);
  SelectObject(dc, font);
  const char text[2] = {char(code), 0};
  RECT rect = clip;
  DrawText(dc, text, 1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  gdi::deleteSurfaceDC(dc);
  return Count(surface, kBlack) ? Picture(surface) : std::string();
}

// The label bytes of the OEM font: ↑ ↓ ← ↔ ⌂ π ÷ √ ², each a glyph of its own.
TEST_F(GdiTest, OemLabelGlyphsDraw) {
  HGDIOBJ oem = GetStockObject(OEM_FIXED_FONT);
  std::set<std::string> pictures;
  const unsigned char labelBytes[] = {0x18, 0x19, 0x1B, 0x1D, 0x7F, 0xE3, 0xF6, 0xFB, 0xFD};
  for (unsigned char code : labelBytes) {
    std::string picture = GlyphPicture(oem, code);
    EXPECT_FALSE(picture.empty()) << std::hex << int(code);
    pictures.insert(picture);
  }
  EXPECT_EQ(pictures.size(), 9u);
}

// Every code page 437 character is in the font: each byte but the blanks (0x00, space, 0xFF) draws.
TEST_F(GdiTest, OemFontCoversCodePage437) {
  HGDIOBJ oem = GetStockObject(OEM_FIXED_FONT);
  std::set<std::string> pictures;
  for (int code = 1; code < 0xFF; ++code) {
    if (code == ' ') continue;
    std::string picture = GlyphPicture(oem, static_cast<unsigned char>(code));
    EXPECT_FALSE(picture.empty()) << std::hex << code;
    pictures.insert(picture);
  }
  // A few characters share a shape (the centred dots, say); a missing mapping would collapse many.
  EXPECT_GT(pictures.size(), 240u);
}

// The system font draws 0x80..0x9F as Windows-1252 has them: 0x80 is the euro sign, not the default
// glyph that the unassigned 0x81 gets.
TEST_F(GdiTest, SystemFontUsesWindows1252) {
  HGDIOBJ system = GetStockObject(SYSTEM_FONT);
  std::string euro = GlyphPicture(system, 0x80), unassigned = GlyphPicture(system, 0x81);
  EXPECT_FALSE(euro.empty());
  EXPECT_NE(euro, unassigned);
  EXPECT_NE(GlyphPicture(system, 0x99), unassigned);   // trade mark sign
  EXPECT_NE(GlyphPicture(system, 0xE9), GlyphPicture(system, 'e'));
}

// Where glyphs sit in their cells pins the baseline: the OEM font's full block fills its 8 x 13 cell, and
// the system font's 'x' stands 8 rows high on the baseline (ascent 13).
TEST_F(GdiTest, GlyphsSitOnTheBaseline) {
  struct Case {
    int font;
    unsigned char code;
    Box ink;
  };
  for (const Case& c : {Case{OEM_FIXED_FONT, 0xDB, {0, 0, 8, 13}}, Case{SYSTEM_FONT, 'x', {0, 5, 7, 13}}}) {
    Surface surface(16, 20, kWhite);
    HDC dc = surfaceDC(surface);
    SelectObject(dc, GetStockObject(c.font));
    SetBkMode(dc, TRANSPARENT);
    const char text[2] = {char(c.code), 0};
    RECT rect{0, 0, 16, 20};
    DrawText(dc, text, -1, &rect, DT_LEFT | DT_SINGLELINE);
    EXPECT_EQ(PaintedBox(surface, kWhite), c.ink) << int(c.code);
  }
}

}  // namespace
