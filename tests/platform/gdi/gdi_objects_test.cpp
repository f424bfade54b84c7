// GDI objects and DCs: metrics, capabilities, stock objects, selection and deletion rules, bitmaps from
// bits, and the failure values.
#include "gdi_test_support.h"

namespace {

// A DC made without a surface still answers for the system font. Ascent 13 and descent 3 add up to
// the height of 16.
TEST_F(GdiTest, ScreenDcHasSystemFontMetrics) {
  HDC screen = gdi::createSurfaceDC(nullptr, 0, 0, RECT{0, 0, 0, 0}, 0, 0);
  ASSERT_TRUE(screen);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(screen, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);   // proportional
  EXPECT_EQ(tm.tmCharSet, 0);
}

TEST_F(GdiTest, OemFixedFontMetrics) {
  Surface surface(4, 4);
  HDC dc = surfaceDC(surface);
  // SelectObject returns the object it replaces, so the next check also shows that a new DC starts
  // with SYSTEM_FONT.
  HGDIOBJ old = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
  EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent, 11);
  EXPECT_EQ(tm.tmDescent, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmMaxCharWidth, 8);   // every code page 437 glyph is one cell
  EXPECT_EQ(tm.tmCharSet, 255);
}

// The same DC is asked before and after setScreen, so the capabilities have to follow the current
// screen rather than the one in place when the DC was made.
TEST_F(GdiTest, DeviceCapsFollowTheScreen) {
  HDC screen = gdi::createSurfaceDC(nullptr, 0, 0, RECT{0, 0, 0, 0}, 0, 0);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 16);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
  // An unknown index gives 0, as does the unknown handle at the end; the result alone does not
  // tell the two apart.
  EXPECT_EQ(GetDeviceCaps(screen, -1), 0);
  gdi::setScreen(2, 800, 600);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 2);
  EXPECT_EQ(GetDeviceCaps(CreateCompatibleDC(screen), HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(HDC(uint16_t(0xBEEF)), NUMCOLORS), 0);
}

// DeleteObject must refuse a stock object and leave its handle valid. The set drops duplicates, so
// its size equals the number of indices only if no two objects share a handle.
TEST_F(GdiTest, StockObjectsAreDistinctAndPermanent) {
  const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                       WHITE_PEN, BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, SYSTEM_FONT};
  std::set<uint16_t> handles;
  for (int index : stock) {
    HGDIOBJ obj = GetStockObject(index);
    ASSERT_TRUE(obj) << index;
    EXPECT_FALSE(DeleteObject(obj)) << index;
    EXPECT_EQ(GetStockObject(index), obj) << index;
    handles.insert(obj.value);
  }
  EXPECT_EQ(handles.size(), std::size(stock));
  // In the Windows numbering 11, 12 and 14 are further fonts, but here they get a null handle just
  // like -1 and 100.
  for (int unknown : {-1, 9, 11, 12, 14, 100}) EXPECT_FALSE(GetStockObject(unknown)) << unknown;
}

// Each setter returns the value it replaces, so the first call on a fresh DC reads the default. A
// window's DC and a memory DC must start out alike.
TEST_F(GdiTest, NewDcHasDefaultAttributes) {
  Surface surface(2, 2);
  HDC window = surfaceDC(surface);
  HDC memory = CreateCompatibleDC(window);
  for (HDC dc : {window, memory}) {
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(OEM_FIXED_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
    EXPECT_EQ(SetBrushOrg(dc, 3, 5), DWORD(0));
    // The previous origin comes back packed, x in the low word and y in the high one: (3, 5) is
    // 0x00050003.
    EXPECT_EQ(SetBrushOrg(dc, 0, 0), DWORD(MAKELONG(3, 5)));
  }
}

TEST_F(GdiTest, MemoryDcStartsWithOneMonochromePixel) {
  HDC memory = CreateCompatibleDC(HDC());
  ASSERT_TRUE(memory);
  Surface* surface = nullptr;
  RECT clip{};
  ASSERT_TRUE(gdi::dcTarget(memory, &surface, nullptr, nullptr, &clip));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 1);
  EXPECT_EQ(surface->height, 1);
  EXPECT_TRUE(surface->monochrome);
  EXPECT_EQ(clip.right, 1);

  // The new bitmap is a colour one, although the memory DC it is made from holds the monochrome
  // pixel at that moment.
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 5, 3);
  HGDIOBJ initial = SelectObject(memory, bitmap);
  ASSERT_TRUE(initial);
  EXPECT_FALSE(DeleteObject(initial));   // it is every memory DC's starting bitmap
  int originX = -1, originY = -1;
  // The target has to be asked for again after SelectObject, since the surface pointer from before
  // belongs to the starting bitmap.
  ASSERT_TRUE(gdi::dcTarget(memory, &surface, &originX, &originY, &clip));
  EXPECT_EQ(surface->width, 5);
  EXPECT_FALSE(surface->monochrome);
  // (4, 2) is the last pixel of the 5 x 3 bitmap; a new bitmap is expected to be black.
  EXPECT_EQ(surface->at(4, 2), kBlack);
  EXPECT_EQ(originX, 0);
  EXPECT_EQ(originY, 0);
  EXPECT_EQ(SelectObject(memory, initial), HGDIOBJ(bitmap));
}

// The clip is in surface pixels and is not moved by the origin: left 2 stays 2 although device x 0
// lies at surface x 3. Right 30 is cut to the width of 20, while bottom 8 already fits the height
// of 10.
TEST_F(GdiTest, SurfaceDcReportsItsTarget) {
  Surface surface(20, 10);
  HDC dc = gdi::createSurfaceDC(&surface, 3, 4, RECT{2, 2, 30, 8}, 100, 200);
  Surface* target = nullptr;
  int originX = 0, originY = 0;
  RECT clip{};
  ASSERT_TRUE(gdi::dcTarget(dc, &target, &originX, &originY, &clip));
  EXPECT_EQ(target, &surface);
  EXPECT_EQ(originX, 3);
  EXPECT_EQ(originY, 4);
  EXPECT_EQ(clip.left, 2);
  EXPECT_EQ(clip.right, 20);   // cut to the surface
  EXPECT_EQ(clip.bottom, 8);
  gdi::deleteSurfaceDC(dc);
  // The handle is dead after deleteSurfaceDC, but the surface belongs to the caller and lives on.
  EXPECT_FALSE(gdi::dcTarget(dc, &target, &originX, &originY, &clip));
}

TEST_F(GdiTest, BitmapIsInOneDcAtATime) {
  HDC first = CreateCompatibleDC(HDC()), second = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 4, 4);
  HGDIOBJ kept = SelectObject(first, bitmap);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(SelectObject(second, bitmap));
  // The object replaced is the bitmap itself, so that is what comes back.
  EXPECT_EQ(SelectObject(first, bitmap), HGDIOBJ(bitmap));   // again into its own DC
  // Putting the starting bitmap back is what frees this one for the second DC.
  SelectObject(first, kept);
  EXPECT_TRUE(SelectObject(second, bitmap));

  Surface surface(4, 4);
  HDC window = surfaceDC(surface);
  HBITMAP other = CreateCompatibleBitmap(HDC(), 4, 4);
  EXPECT_FALSE(SelectObject(window, other));   // bitmaps go into memory DCs only
  EXPECT_FALSE(SelectObject(window, HGDIOBJ(HDC(first))));   // nor is a DC a drawing object
}

TEST_F(GdiTest, SelectedObjectsCannotBeDeleted) {
  HDC memory = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldBrush = SelectObject(memory, brush);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(brush));
  // The old objects must go back first; only then does the DC let go of the bitmap and the brush,
  // and the same deletions succeed.
  SelectObject(memory, oldBitmap);
  SelectObject(memory, oldBrush);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));   // gone
  EXPECT_FALSE(SelectObject(memory, brush));
}

TEST_F(GdiTest, DeletingDcReleasesWhatItHeld) {
  Surface surface(2, 2);
  HDC window = surfaceDC(surface);
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, 2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  SelectObject(memory, bitmap);
  SelectObject(window, brush);
  EXPECT_FALSE(DeleteDC(window));   // a window's DC goes back through USER
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory));
  // The brush is still selected in the window's DC up to here, and the bitmap was in the memory
  // DC. Deleting a DC releases such objects without destroying them, so both deletions below must
  // succeed.
  gdi::deleteSurfaceDC(window);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiTest, MonochromeBitmapFromPaddedBits) {
  // 17 pixels a row: three bytes of pixels, padded to four.
  const uint8_t bits[] = {0x80, 0x00, 0x80, 0xFF,    // pixels 0 and 16 white
                          0x7F, 0xFF, 0x00, 0x00};   // pixels 1..15 white
  // The highest bit of a byte is the leftmost pixel, and a 1 bit is white. In the first row 0x80,
  // 0x00, 0x80 sets pixels 0 and 16; the 0xFF after them is padding and must not show.
  HBITMAP bitmap = CreateBitmap(17, 2, 1, 1, bits);
  ASSERT_TRUE(bitmap);
  HDC memory = CreateCompatibleDC(HDC());
  SelectObject(memory, bitmap);
  Surface* surface = nullptr;
  ASSERT_TRUE(gdi::dcTarget(memory, &surface, nullptr, nullptr, nullptr));
  EXPECT_TRUE(surface->monochrome);
  EXPECT_EQ(Picture(*surface), Rows({".###############.", "#...............#"}));
}

TEST_F(GdiTest, CreationFailures) {
  const uint8_t bits[2] = {};
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 0, 5));
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 5, -1));
  // Each side fits a signed 16-bit value, but together they ask for over a thousand million
  // pixels.
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 0x7FFF, 0x7FFF));
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(uint16_t(0xBEEF)), 4, 4));
  EXPECT_FALSE(CreateBitmap(0, 1, 1, 1, bits));
  EXPECT_FALSE(CreateBitmap(8, 1, 1, 8, bits));
  EXPECT_FALSE(CreateCompatibleDC(HDC(uint16_t(0xBEEF))));
  EXPECT_FALSE(CreatePatternBrush(HBITMAP(uint16_t(0xBEEF))));
  // This handle is valid but names a brush, so the kind of object is checked as well as its
  // existence.
  EXPECT_FALSE(CreatePatternBrush(HBITMAP(GetStockObject(WHITE_BRUSH))));
}

TEST_F(GdiTest, UnknownHandlesFail) {
  const HDC bad(uint16_t(0xBEEF));
  TEXTMETRIC tm{};
  RECT rect{0, 0, 10, 10};
  POINT point{1, 2};
  EXPECT_FALSE(GetTextMetrics(bad, &tm));
  EXPECT_FALSE(SelectObject(bad, GetStockObject(BLACK_BRUSH)));
  EXPECT_FALSE(DeleteDC(bad));
  EXPECT_FALSE(DeleteObject(HGDIOBJ()));
  EXPECT_FALSE(UnrealizeObject(HGDIOBJ(uint16_t(0xBEEF))));
  // No background mode or ROP2 mode is 0, so 0 can mean failure here. For colours 0 is black,
  // which is why those setters return 0xFFFFFFFF instead.
  EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
  EXPECT_EQ(SetROP2(bad, R2_COPYPEN), 0);
  EXPECT_EQ(SetTextColor(bad, 0), COLORREF(0xFFFFFFFF));
  EXPECT_EQ(SetBkColor(bad, 0), COLORREF(0xFFFFFFFF));
  // Unlike the others, this failure value looks the same as a previous origin of (0, 0).
  EXPECT_EQ(SetBrushOrg(bad, 1, 1), DWORD(0));
  EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, PATCOPY));
  EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
  EXPECT_FALSE(Rectangle(bad, 0, 0, 2, 2));
  EXPECT_FALSE(RoundRect(bad, 0, 0, 2, 2, 1, 1));
  EXPECT_EQ(DrawText(bad, "x", -1, &rect, DT_LEFT), 0);
  EXPECT_FALSE(DPtoLP(bad, &point, 1));
}

TEST_F(GdiTest, InvalidAttributeValuesAreRefused) {
  Surface surface(2, 2);
  HDC dc = surfaceDC(surface);
  EXPECT_EQ(SetBkMode(dc, 3), 0);
  // ROP2 modes run from 1 to 16, so 0 and 17 are the nearest values outside the range.
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(SetROP2(dc, 17), 0);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);   // the refused calls changed nothing
  EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
  // SRCCOPY needs a source picture, and PatBlt has none.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, 0x00EE0086));
}

// Brushes, which a module's instances share, have handles of their own; the instance's other objects
// fill the rest of the table.
TEST_F(GdiTest, TableFullGivesZeroUntilSomethingIsFreed) {
  std::vector<HBRUSH> brushes;
  // Creation returns a null handle once no brush fits, which ends the loop.
  for (HBRUSH brush; (brush = CreateSolidBrush(0));) brushes.push_back(brush);
  EXPECT_GT(brushes.size(), 30000u);
  EXPECT_FALSE(CreateSolidBrush(0));
  std::vector<HDC> dcs;
  for (HDC dc; (dc = CreateCompatibleDC(HDC()));) dcs.push_back(dc);
  // So many DCs still fit after the brushes ran out only because the two kinds do not use up each
  // other's handles.
  EXPECT_GT(dcs.size(), 30000u);
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 1, 1));
  // One freed brush makes room for one brush; below, a freed DC makes room for a bitmap, because
  // those two share the other handles.
  ASSERT_TRUE(DeleteObject(brushes.back()));
  EXPECT_TRUE(CreateSolidBrush(0));
  ASSERT_TRUE(DeleteDC(dcs.back()));
  EXPECT_TRUE(CreateCompatibleBitmap(HDC(), 1, 1));
}

TEST_F(GdiTest, DPtoLPLeavesPointsAlone) {
  Surface surface(2, 2);
  HDC dc = surfaceDC(surface);
  POINT points[2] = {{3, -4}, {100, 7}};
  // Device and logical coordinates are the same here, so negative values and points outside the 2
  // x 2 surface come back unchanged too.
  EXPECT_TRUE(DPtoLP(dc, points, 2));
  EXPECT_EQ(points[0].x, 3);
  EXPECT_EQ(points[0].y, -4);
  EXPECT_EQ(points[1].x, 100);
}

}  // namespace
