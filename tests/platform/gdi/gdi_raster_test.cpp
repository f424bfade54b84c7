// Raster output: pattern brushes and their alignment, PatBlt's operations, Rectangle and RoundRect
// shapes under the ROP2 modes, BitBlt between colour and monochrome pictures, and dirty areas.
#include "gdi_test_support.h"

namespace {

constexpr uint32_t kGrey = 0x808080, kRed = 0xFF0000, kBlue = 0x0000FF;

// The program's background on a monochrome screen: rows 0xAA and 0x55 alternately, one word each.
const uint8_t kCheckerBits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
// A mark in the pattern's top-left corner, so that any shift of the pattern shows, in x or in y.
const uint8_t kCornerBits[16] = {0xE0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

HBRUSH PatternBrush(const uint8_t (&bits)[16]) {
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));   // the brush keeps its own copy
  return brush;
}

TEST_F(GdiTest, CheckerboardPatternFromZeroOrigin) {
  Surface surface(9, 3, kGrey);
  HDC dc = surfaceDC(surface);
  SelectObject(dc, PatternBrush(kCheckerBits));
  ASSERT_TRUE(PatBlt(dc, 0, 0, 9, 3, PATCOPY));
  // 1 bits in the background colour (white), 0 bits in the text colour (black).
  EXPECT_EQ(Picture(surface), Rows({".#.#.#.#.", "#.#.#.#.#", ".#.#.#.#."}));
}

// The pixel at device (x, y) of a DC at screen (sx, sy) takes pattern bit
// ((y + sy - orgY) mod 8, (x + sx - orgX) mod 8).
struct Alignment {
  int originX, originY;   // surface pixel of device (0, 0)
  int screenX, screenY;   // screen position of device (0, 0)
  int brushX, brushY;     // SetBrushOrg, screen coordinates
  const char* name;
  std::vector<std::string> rows;
};

class PatternAlignment : public GdiTest, public ::testing::WithParamInterface<Alignment> {};

TEST_P(PatternAlignment, MarkSitsAtTheBrushOrigin) {
  const Alignment& c = GetParam();
  Surface surface(10, 4, kGrey);
  RECT clip{0, 0, 10, 4};
  HDC dc = gdi::createSurfaceDC(&surface, c.originX, c.originY, clip, c.screenX, c.screenY);
  SelectObject(dc, PatternBrush(kCornerBits));
  SetTextColor(dc, RGB(0, 0, 255));    // 0 bits
  SetBkColor(dc, RGB(255, 0, 0));      // 1 bits
  SetBrushOrg(dc, c.brushX, c.brushY);
  ASSERT_TRUE(PatBlt(dc, -c.originX, -c.originY, 10, 4, PATCOPY));
  EXPECT_EQ(Picture(surface, {{kBlue, 'b'}, {kRed, 'R'}}), Rows(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, PatternAlignment,
    ::testing::Values(
        Alignment{0, 0, 0, 0, 0, 0, "AtZero", {"RRRbbbbbRR", "RbbbbbbbRb", "bbbbbbbbbb", "bbbbbbbbbb"}},
        Alignment{0, 0, 0, 0, 3, 1, "BrushOrigin", {"bbbbbbbbbb", "bbbRRRbbbb", "bbbRbbbbbb", "bbbbbbbbbb"}},
        // The DC lies at screen (13, 22): screen (16, 25) is device (3, 3).
        Alignment{0, 0, 13, 22, 16, 25, "ScreenOffset",
                  {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb", "bbbRRRbbbb"}},
        // Device (0, 0) at surface (2, 1) and at screen (50, 60): screen (52, 61) is surface (4, 2).
        Alignment{2, 1, 50, 60, 52, 61, "SurfaceAndScreenOffset",
                  {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbRRRbbb", "bbbbRbbbbb"}},
        // An origin left of and above the DC wraps round the pattern: screen (-6, -7) puts the mark's
        // next copy at screen (2, 1).
        Alignment{0, 0, 0, 0, -6, -7, "NegativeOrigin",
                  {"bbbbbbbbbb", "bbRRRbbbbb", "bbRbbbbbbb", "bbbbbbbbbb"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GdiTest, PatternInMemoryDcAlignsToTheBitmap) {
  HDC memory = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 4, 3);
  SelectObject(memory, bitmap);
  SelectObject(memory, PatternBrush(kCornerBits));
  ASSERT_TRUE(UnrealizeObject(GetStockObject(WHITE_BRUSH)));
  PatBlt(memory, 0, 0, 4, 3, PATCOPY);
  Surface* surface = nullptr;
  gdi::dcTarget(memory, &surface, nullptr, nullptr, nullptr);
  EXPECT_EQ(Picture(*surface), Rows({"...#", ".###", "####"}));
}

TEST_F(GdiTest, PatBltOperations) {
  struct Case {
    DWORD rop;
    uint32_t expected;
  };
  // Brush 0x123456 over 0x0F0F0F.
  const Case cases[] = {{PATCOPY, 0x123456},   {PATINVERT, 0x1D3B59}, {DSTINVERT, 0xF0F0F0},
                        {BLACKNESS, 0x000000}, {WHITENESS, 0xFFFFFF}};
  for (const Case& c : cases) {
    Surface surface(3, 1, 0x0F0F0F);
    HDC dc = surfaceDC(surface);
    SelectObject(dc, CreateSolidBrush(RGB(0x12, 0x34, 0x56)));
    ASSERT_TRUE(PatBlt(dc, 1, 0, 1, 1, c.rop));
    EXPECT_EQ(surface.at(1, 0), c.expected) << std::hex << c.rop;
    EXPECT_EQ(surface.at(0, 0), 0x0F0F0Fu);
    EXPECT_EQ(surface.at(2, 0), 0x0F0F0Fu);
  }
}

TEST_F(GdiTest, PatBltWithNullBrushDrawsNothing) {
  Surface surface(2, 2, kGrey);
  HDC dc = surfaceDC(surface);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, PATCOPY));
  EXPECT_EQ(Picture(surface, {{kGrey, 'g'}}), Rows({"gg", "gg"}));
  EXPECT_FALSE(surface.hasDirty());
}

TEST_F(GdiTest, PatBltClipsAndMarksDirty) {
  Surface surface(8, 6, kGrey);
  // Device (0, 0) at surface (1, 1); drawing is clipped to surface x 2..5, y 0..3.
  HDC dc = gdi::createSurfaceDC(&surface, 1, 1, RECT{2, 0, 6, 4}, 0, 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(dc, 3, 4, -5, -3, PATCOPY));   // device x -2..2, y 1..3
  EXPECT_EQ(Picture(surface, {{kGrey, 'g'}}),
            Rows({"gggggggg", "gggggggg", "gg##gggg", "gg##gggg", "gggggggg", "gggggggg"}));
  EXPECT_EQ(surface.dirtyLeft, 2);
  EXPECT_EQ(surface.dirtyTop, 2);
  EXPECT_EQ(surface.dirtyRight, 4);
  EXPECT_EQ(surface.dirtyBottom, 4);
}

TEST_F(GdiTest, MonochromeScreenDrawsSolidColoursBlackOrWhite) {
  gdi::setScreen(2, 640, 480);
  Surface surface(2, 1, kGrey);
  HDC dc = surfaceDC(surface);
  SelectObject(dc, CreateSolidBrush(RGB(130, 0, 16)));   // the program's dark red
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  SelectObject(dc, CreateSolidBrush(RGB(255, 255, 0)));  // its yellow
  PatBlt(dc, 1, 0, 1, 1, PATCOPY);
  EXPECT_EQ(Picture(surface), Rows({"#."}));
}

// Rectangle(1, 1, 5, 4) on a grey picture: x 1..4, y 1..3 and nothing at x 5 or y 4.
TEST_F(GdiTest, RectangleOutlineAndInterior) {
  struct Case {
    int pen, brush;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {BLACK_PEN, WHITE_BRUSH, {"gggggg", "g####g", "g#..#g", "g####g", "gggggg"}},
      {BLACK_PEN, NULL_BRUSH, {"gggggg", "g####g", "g#gg#g", "g####g", "gggggg"}},
      {NULL_PEN, BLACK_BRUSH, {"gggggg", "gggggg", "gg##gg", "gggggg", "gggggg"}},
      {WHITE_PEN, BLACK_BRUSH, {"gggggg", "g....g", "g.##.g", "g....g", "gggggg"}},
  };
  for (const Case& c : cases) {
    Surface surface(6, 5, kGrey);
    HDC dc = surfaceDC(surface);
    SelectObject(dc, GetStockObject(c.pen));
    SelectObject(dc, GetStockObject(c.brush));
    ASSERT_TRUE(Rectangle(dc, 1, 1, 5, 4));
    EXPECT_EQ(Picture(surface, {{kGrey, 'g'}}), Rows(c.rows)) << c.pen << " " << c.brush;
  }
}

TEST_F(GdiTest, RectangleCornersInAnyOrder) {
  Surface a(5, 4, kGrey), b(5, 4, kGrey);
  Rectangle(surfaceDC(a), 0, 0, 4, 3);
  Rectangle(surfaceDC(b), 4, 3, 0, 0);
  EXPECT_EQ(Picture(a, {{kGrey, 'g'}}), Rows({"####g", "#..#g", "####g", "ggggg"}));
  EXPECT_EQ(Picture(b, {{kGrey, 'g'}}), Picture(a, {{kGrey, 'g'}}));
}

// The program's key face: RoundRect(0, 0, 37, 18, 14, 16), white with the black pen.
TEST_F(GdiTest, RoundRectKeyFace) {
  Surface surface(38, 19, kGrey);
  HDC dc = surfaceDC(surface);
  ASSERT_TRUE(RoundRect(dc, 0, 0, 37, 18, 14, 16));
  EXPECT_EQ(Picture(surface, {{kGrey, ' '}}),
            Rows({"     ###########################      ",
                  "   ##...........................##    ",
                  "  #...............................#   ",
                  " #.................................#  ",
                  " #.................................#  ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  "#...................................# ",
                  " #.................................#  ",
                  " #.................................#  ",
                  "  #...............................#   ",
                  "   ##...........................##    ",
                  "     ###########################      ",
                  "                                      "}));
}

TEST_F(GdiTest, RoundRectSmallCorners) {
  Surface surface(9, 6, kGrey);
  HDC dc = surfaceDC(surface);
  ASSERT_TRUE(RoundRect(dc, 0, 0, 8, 5, 4, 4));
  EXPECT_EQ(Picture(surface, {{kGrey, ' '}}),
            Rows({" ######  ", "#......# ", "#......# ", "#......# ", " ######  ", "         "}));
}

TEST_F(GdiTest, RoundRectWithoutEllipseIsRectangle) {
  Surface a(7, 5, kGrey), b(7, 5, kGrey);
  RoundRect(surfaceDC(a), 1, 1, 6, 4, 0, 0);
  Rectangle(surfaceDC(b), 1, 1, 6, 4);
  EXPECT_EQ(a.pixels, b.pixels);
}

// Draws the shape with the black pen and brush on white and returns which pixels it covers.
std::vector<bool> ShapeMask(int width, int height, int ew, int eh) {
  Surface surface(width + 2, height + 2, kWhite);
  RECT clip{0, 0, int16_t(surface.width), int16_t(surface.height)};
  HDC dc = gdi::createSurfaceDC(&surface, 0, 0, clip, 0, 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  RoundRect(dc, 1, 1, width + 1, height + 1, ew, eh);
  gdi::deleteSurfaceDC(dc);
  std::vector<bool> mask;
  for (uint32_t pixel : surface.pixels) mask.push_back(pixel == kBlack);
  return mask;
}

struct Ellipse {
  int width, height, ew, eh;
};
class RoundRectShapes : public GdiTest, public ::testing::WithParamInterface<Ellipse> {};

// The outline is a closed 1-pixel line: each pixel of it has exactly two 8-neighbours on it, and the
// shape is the same mirrored left to right and top to bottom.
TEST_P(RoundRectShapes, OutlineIsCleanAndSymmetric) {
  const Ellipse& c = GetParam();
  Surface surface(c.width + 2, c.height + 2, kGrey);
  HDC dc = surfaceDC(surface);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  RoundRect(dc, 1, 1, c.width + 1, c.height + 1, c.ew, c.eh);
  auto outline = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < surface.width && y < surface.height && surface.at(x, y) == kBlack;
  };
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      // The shape spans 1..size within a 1-pixel margin.
      EXPECT_EQ(surface.at(x, y), surface.at(surface.width - 1 - x, y)) << x << "," << y;
      EXPECT_EQ(surface.at(x, y), surface.at(x, surface.height - 1 - y)) << x << "," << y;
      if (!outline(x, y)) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && outline(x + dx, y + dy);
      EXPECT_EQ(neighbours, 2) << "outline pixel " << x << "," << y << "\n" << Picture(surface, {{kGrey, ' '}});
    }
  }
}

// Under R2_NOTXORPEN with the black pen and the black brush, one RoundRect inverts each pixel of the
// shape exactly once, outline included, and a second one restores the picture.
TEST_P(RoundRectShapes, NotXorInvertsOnceAndRestores) {
  const Ellipse& c = GetParam();
  std::vector<bool> mask = ShapeMask(c.width, c.height, c.ew, c.eh);
  Surface surface(c.width + 2, c.height + 2);
  for (size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = uint32_t(i * 0x010203 + 0x405060) & 0xFFFFFF;
  const std::vector<uint32_t> before = surface.pixels;
  HDC dc = surfaceDC(surface);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetROP2(dc, R2_NOTXORPEN);
  ASSERT_TRUE(RoundRect(dc, 1, 1, c.width + 1, c.height + 1, c.ew, c.eh));
  gdi::finishDrawing();   // the inversion waits for a call that might undo it
  for (size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(surface.pixels[i], mask[i] ? ~before[i] & 0xFFFFFF : before[i]) << i;
  RoundRect(dc, 1, 1, c.width + 1, c.height + 1, c.ew, c.eh);
  gdi::finishDrawing();
  EXPECT_EQ(surface.pixels, before);
}

// An inversion followed at once by the same one draws nothing; anything else that draws or reads the
// picture first gets the inversion drawn, so that every result is what drawing it at once gives.
TEST_F(GdiTest, AnInversionIsDrawnBeforeAnythingElseSeesThePicture) {
  auto inverted = [](uint32_t pixel) { return ~pixel & 0xFFFFFF; };
  Surface surface(12, 8, kGrey);
  HDC dc = surfaceDC(surface);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetROP2(dc, R2_NOTXORPEN);
  surface.clearDirty();
  ASSERT_TRUE(Rectangle(dc, 0, 0, 4, 4));
  ASSERT_TRUE(Rectangle(dc, 0, 0, 4, 4));
  gdi::finishDrawing();
  EXPECT_EQ(surface.at(1, 1), kGrey);
  EXPECT_FALSE(surface.hasDirty());   // the pair changed nothing, so nothing needs presenting

  // Another shape, a copy out of the picture, a fill, text, GdiTarget, and the DC's end.
  HDC copy = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 12, 8);
  SelectObject(copy, bitmap);
  Rectangle(dc, 0, 0, 4, 4);
  Rectangle(dc, 1, 1, 5, 5);   // not the same: both drawn
  gdi::finishDrawing();
  EXPECT_EQ(surface.at(0, 0), inverted(kGrey));
  EXPECT_EQ(surface.at(2, 2), kGrey);
  EXPECT_EQ(surface.at(4, 4), inverted(kGrey));
  Rectangle(dc, 6, 0, 8, 2);
  BitBlt(copy, 0, 0, 12, 8, dc, 0, 0, SRCCOPY);
  Surface* copied = nullptr;
  ASSERT_TRUE(gdi::dcTarget(copy, &copied, nullptr, nullptr, nullptr));
  EXPECT_EQ(copied->at(6, 0), inverted(kGrey));
  Rectangle(dc, 6, 2, 8, 4);
  Surface* target = nullptr;
  ASSERT_TRUE(gdi::dcTarget(dc, &target, nullptr, nullptr, nullptr));
  EXPECT_EQ(surface.at(6, 2), inverted(kGrey));
  Rectangle(dc, 6, 4, 8, 6);
  PatBlt(dc, 10, 0, 2, 2, WHITENESS);
  EXPECT_EQ(surface.at(6, 4), inverted(kGrey));
  Rectangle(dc, 8, 6, 10, 8);
  gdi::deleteSurfaceDC(dc);
  EXPECT_EQ(surface.at(8, 6), inverted(kGrey));
  DeleteDC(copy);
  DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Gdi, RoundRectShapes,
                         ::testing::Values(Ellipse{37, 18, 14, 16},   // ordinary key
                                           Ellipse{37, 42, 14, 16},   // ENTER
                                           Ellipse{20, 12, 6, 6}, Ellipse{30, 30, 30, 30},
                                           Ellipse{25, 9, 9, 25},     // ellipse taller than the shape
                                           Ellipse{15, 11, 5, 3}));

TEST_F(GdiTest, Rop2ModesOnTheInterior) {
  struct Case {
    int mode;
    uint32_t expected;
  };
  // Brush 0x123456 over 0x0F0F0F; the null pen leaves only the interior pixel (1, 1).
  const Case cases[] = {{R2_BLACK, 0x000000},  {R2_WHITE, 0xFFFFFF},    {R2_NOP, 0x0F0F0F},
                        {R2_NOT, 0xF0F0F0},    {R2_XORPEN, 0x1D3B59},   {R2_NOTXORPEN, 0xE2C4A6},
                        {R2_COPYPEN, 0x123456}};
  for (const Case& c : cases) {
    Surface surface(3, 3, 0x0F0F0F);
    HDC dc = surfaceDC(surface);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, CreateSolidBrush(RGB(0x12, 0x34, 0x56)));
    SetROP2(dc, c.mode);
    ASSERT_TRUE(Rectangle(dc, 0, 0, 3, 3));
    EXPECT_EQ(surface.at(1, 1), c.expected) << c.mode;
    EXPECT_EQ(surface.at(0, 0), 0x0F0F0Fu) << c.mode;
  }
}

TEST_F(GdiTest, ShapesClipToTheDc) {
  Surface surface(6, 4, kGrey);
  HDC dc = gdi::createSurfaceDC(&surface, 0, 0, RECT{0, 0, 3, 4}, 0, 0);
  ASSERT_TRUE(Rectangle(dc, 1, 0, 6, 4));
  EXPECT_EQ(Picture(surface, {{kGrey, 'g'}}), Rows({"g##ggg", "g#.ggg", "g#.ggg", "g##ggg"}));
  EXPECT_EQ(surface.dirtyRight, 3);
}

// A DC with no surface (the screen's) accepts drawing and changes nothing.
TEST_F(GdiTest, ScreenDcDrawsNothing) {
  HDC screen = gdi::createSurfaceDC(nullptr, 0, 0, RECT{0, 0, 100, 100}, 0, 0);
  EXPECT_TRUE(PatBlt(screen, 0, 0, 10, 10, PATCOPY));
  EXPECT_TRUE(Rectangle(screen, 0, 0, 10, 10));
  EXPECT_FALSE(BitBlt(CreateCompatibleDC(screen), 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
}

class BitBltTest : public GdiTest {
 protected:
  // A memory DC holding a bitmap of w x h whose pixels are `rows` ('#' black, '.' white, 'R' red).
  HDC ColourSource(std::initializer_list<const char*> rows) {
    int height = int(rows.size()), width = int(std::strlen(*rows.begin()));
    HDC memory = CreateCompatibleDC(HDC());
    SelectObject(memory, CreateCompatibleBitmap(HDC(), width, height));
    Surface* surface = nullptr;
    gdi::dcTarget(memory, &surface, nullptr, nullptr, nullptr);
    int y = 0;
    for (const char* row : rows) {
      for (int x = 0; x < width; ++x) surface->at(x, y) = row[x] == '#' ? kBlack : row[x] == 'R' ? kRed : kWhite;
      ++y;
    }
    return memory;
  }
};

TEST_F(BitBltTest, ColourToColourWithOffsets) {
  HDC source = ColourSource({"R..#", ".R#.", "..R."});
  Surface surface(5, 3, kGrey);
  HDC dc = gdi::createSurfaceDC(&surface, 1, 0, RECT{0, 0, 5, 3}, 0, 0);
  ASSERT_TRUE(BitBlt(dc, 0, 1, 3, 2, source, 1, 0, SRCCOPY));
  EXPECT_EQ(Picture(surface, {{kGrey, 'g'}, {kRed, 'R'}}), Rows({"ggggg", "g..#g", "gR#.g"}));
  EXPECT_EQ(surface.dirtyLeft, 1);
  EXPECT_EQ(surface.dirtyRight, 4);
}

TEST_F(BitBltTest, SourceOutsideItsBitmapLeavesDestination) {
  HDC source = ColourSource({"##", "##"});
  Surface surface(4, 3, kGrey);
  ASSERT_TRUE(BitBlt(surfaceDC(surface), 0, 0, 4, 3, source, -1, 0, SRCCOPY));
  EXPECT_EQ(Picture(surface, {{kGrey, 'g'}}), Rows({"g##g", "g##g", "gggg"}));
}

TEST_F(BitBltTest, MonochromeSourceTakesDestinationColours) {
  const uint8_t bits[] = {0xA0, 0, 0x50, 0};   // rows "1010" and "0101"
  HDC source = CreateCompatibleDC(HDC());
  SelectObject(source, CreateBitmap(4, 2, 1, 1, bits));
  Surface surface(4, 2, kGrey);
  HDC dc = surfaceDC(surface);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(255, 0, 0));
  ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(Picture(surface, {{kBlue, 'b'}, {kRed, 'R'}}), Rows({"RbRb", "bRbR"}));
}

TEST_F(BitBltTest, ColourToMonochromeIsNearestBlackOrWhite) {
  HDC source = ColourSource({"R.#"});
  Surface* colour = nullptr;
  gdi::dcTarget(source, &colour, nullptr, nullptr, nullptr);
  colour->at(0, 0) = 0xFFFF00;   // yellow: light
  colour->at(1, 0) = 0x820010;   // dark red: dark
  HDC target = CreateCompatibleDC(HDC());
  SelectObject(target, CreateBitmap(3, 1, 1, 1, nullptr));
  ASSERT_TRUE(BitBlt(target, 0, 0, 3, 1, source, 0, 0, SRCCOPY));
  Surface* mono = nullptr;
  gdi::dcTarget(target, &mono, nullptr, nullptr, nullptr);
  EXPECT_EQ(Picture(*mono), Rows({".##"}));
}

TEST_F(BitBltTest, OverlappingCopyWithinOneSurface) {
  HDC dc = ColourSource({"#R..", "...."});
  ASSERT_TRUE(BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, SRCCOPY));
  Surface* surface = nullptr;
  gdi::dcTarget(dc, &surface, nullptr, nullptr, nullptr);
  EXPECT_EQ(Picture(*surface, {{kRed, 'R'}}), Rows({"##R.", "...."}));
}

}  // namespace
