// GDI objects and DCs: creation, selection and deletion, and the DC's attributes. The table behind the
// handles is gdi_handle_table.cpp; drawing lives in gdi_raster.cpp and gdi_text.cpp.
#include <cassert>
#include <utility>

#include "fault_points.h"
#include "gdi/gdi_handle_table.h"
#include "gdi/gdi_internal.h"

namespace gdi {
namespace {

// A new DC with the default objects selected, written in place in its record (a DC built elsewhere and
// copied in would be read back in wide pieces before its narrow fields had reached memory). The stock
// objects come first: the first DC of a run makes them, and their handles precede its own. Being stock,
// they keep no count of the DC. nullptr when the table is full or memory is short.
DC* newDC(bool memory, HDC* hdc) {
  const uint16_t brush = stockHandle(WHITE_BRUSH), pen = stockHandle(BLACK_PEN), font = stockHandle(SYSTEM_FONT);
  const uint16_t bitmap = memory ? defaultBitmapHandle() : 0;
  uint16_t handle = 0;
  DC* dc = nullptr;
  try {
    dc = addDC(&handle);
  } catch (const std::bad_alloc&) {
    dc = nullptr;
  }
  *hdc = dc ? HDC(handle) : HDC();
  if (!dc) return nullptr;
  dc->memory = memory;
  dc->brush = brush, dc->pen = pen, dc->font = font, dc->bitmap = bitmap;
  return dc;
}

// A bitmap's size must fit the 16-bit coordinates and stay within what a picture can sensibly hold.
bool sizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= 0x7FFF && height <= 0x7FFF &&
         int64_t(width) * height <= (int64_t(1) << 24);
}

HBITMAP newBitmap(Surface surface) {
  uint16_t handle = addObject(Bitmap{std::move(surface), 0});
  return HBITMAP(handle);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// ---- Host side (gdi_internal.h) ---------------------------------------------------------------------

HDC gdi::createSurfaceDC(Surface* surface, int originX, int originY, RECT clip, int screenX, int screenY) {
  HDC hdc;
  if (DC* dc = newDC(false, &hdc)) {
    dc->surface = surface;
    dc->originX = originX, dc->originY = originY;
    dc->clip = clip;
    dc->screenX = screenX, dc->screenY = screenY;
  }
  return hdc;
}

HDC gdi::createSurfaceDC(Surface* surface, int originX, int originY, RECT clip, ScreenOriginOf where,
                         uint16_t owner, int dx, int dy) {
  HDC hdc = createSurfaceDC(surface, originX, originY, clip, dx, dy);
  if (DC* dc = findDC(hdc)) dc->screenOf = where, dc->screenOwner = owner;
  return hdc;
}

void gdi::deleteSurfaceDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (dc && !dc->memory) freeDC(hdc.value);
}

// ---- DCs and bitmaps ----------------------------------------------------------------------------------

// hdc NULL stands for the screen, as does any DC: every memory DC is compatible with the 32-bit screen.
HDC CreateCompatibleDC(HDC hdc) {
  if (faults::Injected("CreateCompatibleDC")) return HDC();
  if (hdc && !findDC(hdc)) return HDC();
  HDC made;
  newDC(true, &made);
  return made;
}

// Only memory DCs are deleted here; a DC on a window belongs to USER (ReleaseDC, EndPaint).
BOOL DeleteDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->memory) return FALSE;
  freeDC(hdc.value);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (faults::Injected("CreateCompatibleBitmap")) return HBITMAP();
  if (hdc && !findDC(hdc)) return HBITMAP();
  if (!sizeAllowed(width, height)) return HBITMAP();
  try {
    return newBitmap(Surface(width, height, 0));
  } catch (const std::bad_alloc&) {
    return HBITMAP();
  }
}

// Only monochrome bitmaps (1 plane of 1 bit) are made from bits; bits nullptr gives a black bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (faults::Injected("CreateBitmap")) return HBITMAP();
  if (planes != 1 || bitsPerPixel != 1 || !sizeAllowed(width, height)) return HBITMAP();
  try {
    Surface surface(width, height, 0);
    surface.monochrome = true;
    if (bits) {
      const auto* bytes = static_cast<const uint8_t*>(bits);
      size_t stride = size_t((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (bytes[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8) & 1) surface.at(x, y) = 0xFFFFFF;
    }
    return newBitmap(std::move(surface));
  } catch (const std::bad_alloc&) {
    return HBITMAP();
  }
}

// ---- Brushes --------------------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour) {
  if (faults::Injected("CreateSolidBrush")) return HBRUSH();
  Brush brush;
  brush.colour = colour & 0xFFFFFF;
  return HBRUSH(addShared(brush));
}

// The brush copies the bits, so the bitmap may go at once. A colour bitmap's pixels count as 1 where they
// are nearer white; a bitmap smaller than 8x8 repeats.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  if (faults::Injected("CreatePatternBrush")) return HBRUSH();
  auto* source = findAs<Bitmap>(bitmap.value);
  if (!source) return HBRUSH();
  drawHeldDrawing();
  const Surface& surface = source->surface;
  Brush brush;
  brush.style = Brush::Pattern;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if (nearestMono(surface.at(column % surface.width, row % surface.height)))
        brush.pattern[row] |= uint8_t(0x80 >> column);
  return HBRUSH(addShared(brush));
}

// The pattern is aligned to the DC's brush origin whenever it is drawn, so there is nothing to reset.
BOOL UnrealizeObject(HGDIOBJ obj) { return findAs<Brush>(obj.value) ? TRUE : FALSE; }

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DC* dc = findDC(hdc);
  if (!dc) return 0;
  DWORD old = DWORD(MAKELONG(dc->brushOrgX, dc->brushOrgY));
  dc->brushOrgX = x, dc->brushOrgY = y;
  return old;
}

// ---- Selection and deletion -----------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = findDC(hdc);
  Object* object = find(obj.value);
  if (!dc || !object) return HGDIOBJ();
  uint16_t* slot = nullptr;
  uint8_t counts = 0;
  if (std::holds_alternative<Brush>(object->data)) {
    slot = &dc->brush, counts = DC::CountsBrush;
  } else if (std::holds_alternative<Pen>(object->data)) {
    slot = &dc->pen, counts = DC::CountsPen;
  } else if (std::holds_alternative<FontObject>(object->data)) {
    slot = &dc->font, counts = DC::CountsFont;
  } else if (auto* bitmap = std::get_if<Bitmap>(&object->data)) {
    if (!dc->memory) return HGDIOBJ();
    drawHeldDrawing();   // it may lie on the bitmap selected now
    if (bitmap->selectedIn && bitmap->selectedIn != hdc.value) return HGDIOBJ();
    slot = &dc->bitmap, counts = DC::CountsBitmap;
  } else {
    return HGDIOBJ();   // a DC is not a drawing object
  }
  uint16_t old = *slot;
  if (old == obj.value) return HGDIOBJ(old);
  if (dc->counted & counts) release(old);
  *slot = obj.value;
  if (object->stock) {
    dc->counted &= uint8_t(~counts);
  } else {
    ++object->selections;
    dc->counted |= counts;
  }
  if (auto* bitmap = std::get_if<Bitmap>(&object->data); bitmap && !object->stock) {
    // A bitmap drawn into through two DCs would be freed from under the one still holding it.
    assert(object->selections == 1);
    bitmap->selectedIn = hdc.value;
  }
  return HGDIOBJ(old);
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* object = find(obj.value);
  if (!object || object->stock || object->selections > 0 || std::holds_alternative<DC>(object->data))
    return FALSE;
  // An unselected bitmap that still names a DC would be refused by every other DC, deleted or not.
  assert(object->selections == 0);
  assert(!std::holds_alternative<Bitmap>(object->data) || std::get<Bitmap>(object->data).selectedIn == 0);
  // A shared brush is gone for every instance; the others drop their copies when they next look.
  if (obj.value >= kFirstShared) removeShared(obj.value);
  erase(obj.value);
  return TRUE;
}

// ---- Attributes ---------------------------------------------------------------------------------------

int SetBkMode(HDC hdc, int mode) {
  DC* dc = findDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

// Both return 0xFFFFFFFF, which no colour is, for an unknown DC.
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DC* dc = findDC(hdc);
  if (!dc) return 0xFFFFFFFF;
  return std::exchange(dc->bkColour, colour & 0xFFFFFF);
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DC* dc = findDC(hdc);
  if (!dc) return 0xFFFFFFFF;
  return std::exchange(dc->textColour, colour & 0xFFFFFF);
}

// Any of the 16 binary modes R2_BLACK (1) to R2_WHITE (16) is drawn; 0 for anything else.
int SetROP2(HDC hdc, int mode) {
  DC* dc = findDC(hdc);
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->rop2, mode);
}
