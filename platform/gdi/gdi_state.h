// What each GDI object holds, the lookup of a handle, and the colour and target helpers that the raster
// and text parts share. Nothing outside platform/gdi/ includes this.
// The GDI is called from the program's one thread only, so nothing here locks.
#ifndef TALLIX_PLATFORM_GDI_STATE_H
#define TALLIX_PLATFORM_GDI_STATE_H

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "gdi/gdi_internal.h"
#include "surface.h"
#include "win16.h"

namespace gdi {

struct Font;  // a bitmap font and its metrics (gdi_text.cpp)

struct Brush {
  enum Style { Solid, Pattern, Null } style = Solid;
  COLORREF colour = 0;
  // Pattern rows top to bottom; the high bit of each is the leftmost pixel. 0 bits take the text colour
  // and 1 bits the background colour of the DC that draws.
  std::array<uint8_t, 8> pattern{};
};

struct Pen {
  bool null = false;
  COLORREF colour = 0;
};

struct FontObject {
  const Font* font = nullptr;
};
// The two stock fonts, from the glyph tables linked into the program; never null.
const Font* systemFont();
const Font* oemFixedFont();

struct Bitmap {
  Surface surface;
  uint16_t selectedIn = 0;  // the memory DC holding it, 0 for none (the shared default bitmap: always 0)
};

struct DC {
  // A surface DC draws into `surface` (nullptr: it draws nothing); a memory DC into its bitmap's surface.
  bool memory = false;
  Surface* surface = nullptr;
  int originX = 0, originY = 0;   // surface pixel of device point (0, 0)
  RECT clip{};                    // surface pixels, right and bottom exclusive
  // Where device point (0, 0) lies on the screen: (screenX, screenY) itself, or with screenOf set that far
  // from where screenOf(screenOwner) says the DC's window is now.
  int screenX = 0, screenY = 0;
  ScreenOriginOf screenOf = nullptr;
  uint16_t screenOwner = 0;

  uint16_t bitmap = 0, brush = 0, pen = 0, font = 0;
  // Which of them count this DC among their selections: a stock object is never deleted, so it keeps no
  // count, and a DC made with the stock ones starts with none.
  enum : uint8_t { CountsBrush = 1, CountsPen = 2, CountsFont = 4, CountsBitmap = 8 };
  uint8_t counted = 0;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int brushOrgX = 0, brushOrgY = 0;   // screen coordinates
};

struct Object {
  bool stock = false;
  int selections = 0;   // how many DCs hold it; a held object cannot be deleted
  std::variant<DC, Brush, Pen, FontObject, Bitmap> data;
};

// The object a handle names (gdi_handle_table.cpp), or nullptr. Stock objects are made on first use, in a
// fixed order, so that their handles are the same in every run.
Object* find(uint16_t handle);
template <class T>
T* findAs(uint16_t handle) {
  Object* object = find(handle);
  return object ? std::get_if<T>(&object->data) : nullptr;
}
inline DC* findDC(HDC hdc) { return findAs<DC>(hdc.value); }

// Where a DC's drawing lands: surface (null when it draws nothing), device origin and clip within the
// surface's bounds.
struct Target {
  Surface* surface = nullptr;
  int originX = 0, originY = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  bool empty() const { return !surface || clipRight <= clipLeft || clipBottom <= clipTop; }
};
// Where the DC draws, as it is now: a drawing call calls drawHeldDrawing first, before it looks.
Target targetOf(const DC& dc);   // gdi_target.cpp

// Drawing held back because the next call may undo it (an inversion, gdi_raster.cpp): drawHeldDrawing
// draws it now, as every drawing call, every read of a picture's pixels and the end of the DC holding it
// must first; forgetHeldDrawing drops it with the pictures (gdi::reset).
void drawHeldDrawing();
void forgetHeldDrawing();

// Colours as the target stores them (gdi_colour.cpp; the screen's kind, gdi_screen.cpp): surface pixels are 0x00RRGGBB. On a monochrome surface, or
// anywhere on a 2-colour screen, every colour drawn is the nearer of black and white by luminance.
uint32_t pixelOf(COLORREF colour);
uint32_t nearestMono(uint32_t pixel);
uint32_t drawnPixel(const Target& target, COLORREF colour);
bool monoScreen();

// The pen or brush colour, 8 x 8 pixels ready for the target, indexed [row][column] by surface pixel
// (x, y) as [(y - phaseY) & 7][(x - phaseX) & 7]. A solid brush has all 64 the same.
struct PixelTile {
  std::array<std::array<uint32_t, 8>, 8> pixels{};
  int phaseX = 0, phaseY = 0;
  uint32_t at(int x, int y) const { return pixels[(y - phaseY) & 7][(x - phaseX) & 7]; }
};
PixelTile brushTile(const DC& dc, const Brush& brush, const Target& target);

}  // namespace gdi

#endif  // TALLIX_PLATFORM_GDI_STATE_H
