// The span paths of raster output against pixel-by-pixel references worked out here: every binary raster
// mode with solid and pattern brushes on colour and monochrome pictures, copies within one picture in
// every direction, and the changed areas a surface reports.
#include "gdi_test_support.h"

namespace {

// The result of binary raster mode `mode` for one pen and destination pixel, bit by bit from its truth
// table: bit (2 * pen bit + destination bit) of (mode - 1).
uint32_t ByTruthTable(int mode, uint32_t pen, uint32_t dst) {
  uint32_t result = 0;
  for (int bit = 0; bit < 24; ++bit) {
    int index = 2 * int(pen >> bit & 1) + int(dst >> bit & 1);
    if ((mode - 1) >> index & 1) result |= 1u << bit;
  }
  return result;
}

uint32_t Scrambled(int i) { return (uint32_t(i) * 2654435761u >> 5) & 0xFFFFFF; }

uint32_t Mono(uint32_t pixel) {
  uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return 2 * (299 * r + 587 * g + 114 * b) > 255000 ? 0xFFFFFF : 0;
}

// Rows 0x3C, 0x5A, ...: a pattern whose every row differs and is not a repeat of a shorter one.
const uint8_t kPatternBits[16] = {0x3C, 0, 0x5A, 0, 0x81, 0, 0xF0, 0, 0x0F, 0, 0x66, 0, 0x99, 0, 0x01, 0};

struct ModeCase {
  bool pattern;
  bool monochrome;
};

class RasterModes : public GdiTest, public ::testing::WithParamInterface<ModeCase> {};

// The null pen leaves the outline alone, so the brush paints exactly the interior, starting one pixel in
// (off the pattern's phase) and 21 wide, across several pattern repeats.
TEST_P(RasterModes, InteriorFollowsTheTruthTable) {
  const ModeCase c = GetParam();
  constexpr int kWidth = 23, kHeight = 11;
  const uint32_t text = 0x123456, background = 0xC0A080;
  for (int mode = 1; mode <= 16; ++mode) {
    HDC dc = CreateCompatibleDC(HDC());
    SelectObject(dc, c.monochrome ? CreateBitmap(kWidth, kHeight, 1, 1, nullptr)
                                  : CreateCompatibleBitmap(HDC(), kWidth, kHeight));
    Surface* surface = nullptr;
    gdi::dcTarget(dc, &surface, nullptr, nullptr, nullptr);
    for (int i = 0; i < kWidth * kHeight; ++i)
      surface->pixels[size_t(i)] = c.monochrome ? Mono(Scrambled(i)) : Scrambled(i);
    const std::vector<uint32_t> before = surface->pixels;

    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kPatternBits);
    HBRUSH brush = c.pattern ? CreatePatternBrush(bits) : CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    DeleteObject(bits);
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetTextColor(dc, RGB(0x12, 0x34, 0x56));
    SetBkColor(dc, RGB(0xC0, 0xA0, 0x80));
    SetROP2(dc, mode);
    ASSERT_TRUE(Rectangle(dc, 0, 0, kWidth, kHeight));

    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint32_t old = before[size_t(y * kWidth + x)], expected = old;
        if (x > 0 && x < kWidth - 1 && y > 0 && y < kHeight - 1) {
          uint32_t pen = !c.pattern ? text : (kPatternBits[2 * (y & 7)] >> (7 - (x & 7)) & 1) ? background : text;
          expected = c.monochrome ? Mono(ByTruthTable(mode, Mono(pen), old)) : ByTruthTable(mode, pen, old);
        }
        ASSERT_EQ(surface->at(x, y), expected) << "mode " << mode << " at " << x << ", " << y;
      }
    }
    DeleteDC(dc);
    DeleteObject(brush);
  }
}

INSTANTIATE_TEST_SUITE_P(Gdi, RasterModes,
                         ::testing::Values(ModeCase{false, false}, ModeCase{true, false}, ModeCase{false, true},
                                           ModeCase{true, true}),
                         [](const auto& test) {
                           return std::string(test.param.pattern ? "Pattern" : "Solid") +
                                  (test.param.monochrome ? "OnMonochrome" : "OnColour");
                         });

// A block copied within its own picture by every offset up to two pixels: the result is the block as it
// was before the copy, whichever way source and destination overlap.
TEST_F(GdiTest, CopiesWithinOnePictureInEveryDirection) {
  constexpr int kWidth = 12, kHeight = 10;
  for (bool monochrome : {false, true}) {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        HDC dc = CreateCompatibleDC(HDC());
        SelectObject(dc, monochrome ? CreateBitmap(kWidth, kHeight, 1, 1, nullptr)
                                    : CreateCompatibleBitmap(HDC(), kWidth, kHeight));
        Surface* surface = nullptr;
        gdi::dcTarget(dc, &surface, nullptr, nullptr, nullptr);
        for (int i = 0; i < kWidth * kHeight; ++i)
          surface->pixels[size_t(i)] = monochrome ? Mono(Scrambled(i)) : Scrambled(i);
        const Surface before = *surface;
        ASSERT_TRUE(BitBlt(dc, 3 + dx, 2 + dy, 6, 5, dc, 3, 2, SRCCOPY));
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            bool inside = x >= 3 + dx && x < 9 + dx && y >= 2 + dy && y < 7 + dy;
            uint32_t expected = inside ? before.at(x - dx, y - dy) : before.at(x, y);
            ASSERT_EQ(surface->at(x, y), expected) << dx << ", " << dy << " at " << x << ", " << y;
          }
        }
        DeleteDC(dc);
      }
    }
  }
}

// Two changes far apart are two areas (a key's flash and the display panel above it), areas that meet
// are joined, and however many areas there are, they cover every change and stay within the bound.
TEST_F(GdiTest, ChangedAreasCoverEveryChangeAndStayFew) {
  Surface surface(400, 200);
  surface.markDirty(10, 10, 220, 42);
  surface.markDirty(300, 150, 337, 168);
  ASSERT_EQ(surface.dirtyAreaCount, 2);
  EXPECT_EQ(surface.dirtyLeft, 10);
  EXPECT_EQ(surface.dirtyBottom, 168);

  surface.markDirty(337, 150, 350, 160);   // touches the second
  EXPECT_EQ(surface.dirtyAreaCount, 2);
  EXPECT_EQ(surface.dirtyAreas[1].right, 350);

  std::vector<Surface::Area> marked = {{10, 10, 220, 42}, {300, 150, 350, 168}};
  for (int i = 0; i < 6; ++i) {
    Surface::Area area{20 + 60 * i, 80, 30 + 60 * i, 90 + 5 * i};
    surface.markDirty(area.left, area.top, area.right, area.bottom);
    marked.push_back(area);
  }
  ASSERT_LE(surface.dirtyAreaCount, Surface::kDirtyAreas);
  for (const Surface::Area& m : marked) {
    for (int y = m.top; y < m.bottom; ++y) {
      for (int x = m.left; x < m.right; ++x) {
        bool covered = false;
        for (int i = 0; i < surface.dirtyAreaCount; ++i) {
          const Surface::Area& a = surface.dirtyAreas[size_t(i)];
          covered = covered || (x >= a.left && x < a.right && y >= a.top && y < a.bottom);
        }
        ASSERT_TRUE(covered) << x << ", " << y;
      }
    }
  }
  surface.clearDirty();
  EXPECT_EQ(surface.dirtyAreaCount, 0);
}

}  // namespace
