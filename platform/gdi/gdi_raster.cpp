// Raster output: PatBlt, BitBlt, Rectangle and RoundRect under the DC's pen, brush and ROP2 mode, and the
// default mapping of DPtoLP; the inversion held back for the next call, and the host's view of a DC's
// pixels (gdi::dcTarget, gdi::finishDrawing), which draws it first. Every call clips to the DC's clip and
// marks what it drew dirty.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/gdi_handle_table.h"
#include "gdi/gdi_internal.h"
#include "gdi/gdi_span.h"
#include "gdi/gdi_state.h"

using namespace gdi;

namespace {

int clamp16(int value) { return std::clamp(value, -0x8000, 0x7FFF); }

struct Box {
  int left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

// The device rectangle in surface pixels, cut to the target's clip.
Box clipped(const Target& target, int left, int top, int right, int bottom) {
  return Box{std::max(left + target.originX, target.clipLeft), std::max(top + target.originY, target.clipTop),
             std::min(right + target.originX, target.clipRight),
             std::min(bottom + target.originY, target.clipBottom)};
}

// How many pixels row j (counted from the top of the ellipse's box) of a corner leaves out at each side:
// the first pixel whose centre lies inside the ellipse of ew x eh pixels. Rows at or below the ellipse's
// centre are full. Integer arithmetic, so that both corners of a row and the top and bottom rows agree
// to the pixel; sizes are at most 0x7FFF, which keeps every product within 64 bits.
int cornerInset(int j, int ew, int eh) {
  if (ew < 2 || eh < 2 || 2 * j + 1 >= eh) return 0;
  // Pixel i (centre i + 0.5) is inside when (2i + 1 - ew)^2 * eh^2 + (2j + 1 - eh)^2 * ew^2 <= ew^2 eh^2.
  int64_t dy = eh - 2 * j - 1;
  int64_t room = int64_t(ew) * ew * (int64_t(eh) * eh - dy * dy);
  int64_t limit = room / (int64_t(eh) * eh);   // the largest (ew - 2i - 1)^2 that fits
  auto u = int64_t(std::sqrt(double(limit)));
  while (u * u > limit) --u;
  while ((u + 1) * (u + 1) <= limit) ++u;
  int64_t inset = (ew - 1 - u + 1) / 2;   // the least i with ew - 2i - 1 <= u
  return int(std::clamp<int64_t>(inset, 0, ew / 2));
}

// A shape in surface pixels: the rectangle [left, right) x [top, bottom) with corners of ew x eh, drawn
// where it lies within `box`.
struct ShapeArea {
  Surface* surface;
  Box box;
  int left, top, right, bottom, ew, eh;
};

// Paints a shape's rows: each pixel once, by the pen (its outline) or by the brush (its interior). When
// `brush` is null the brush draws nothing; `alike` says both paint every pixel the same, so that a row is
// one span.
void paintShape(const ShapeArea& a, const SpanPainter* pen, const SpanPainter* brush, bool alike) {
  // Rows outside the shape have no inset of their own; only rows inside it are ever asked for theirs.
  auto inset = [&](int y) {
    return y < a.top || y >= a.bottom ? 0 : cornerInset(std::min(y - a.top, a.bottom - 1 - y), a.ew, a.eh);
  };
  Surface& surface = *a.surface;
  const Box& box = a.box;
  auto paint = [&](int y, int x0, int x1, const SpanPainter* spans) {
    x0 = std::max(x0, box.left), x1 = std::min(x1, box.right);
    if (x0 >= x1 || !spans) return;
    spans->paint(surface, y, x0, x1);
  };
  // Each row needs the insets of the rows above and below it as well: each computed once, rolling down.
  int above = inset(box.top - 1), in = inset(box.top);
  for (int y = box.top; y < box.bottom; ++y) {
    int below = inset(y + 1);
    int rowLeft = a.left + in, rowRight = a.right - in;
    if (rowRight > rowLeft) {
      int innerLeft = rowRight, innerRight = rowRight;   // empty unless both neighbouring rows are in
      if (y > a.top && y < a.bottom - 1) {
        innerLeft = std::max({rowLeft + 1, a.left + above, a.left + below});
        innerRight = std::min({rowRight - 1, a.right - above, a.right - below});
        if (innerRight <= innerLeft) innerLeft = innerRight = rowRight;
      }
      if (alike) {
        paint(y, rowLeft, rowRight, pen);
      } else {
        paint(y, rowLeft, innerLeft, pen);
        paint(y, innerLeft, innerRight, brush);
        paint(y, innerRight, rowRight, pen);
      }
    }
    above = in, in = below;
  }
  surface.markDirty(box.left, box.top, box.right, box.bottom);
}

// The arguments of a call of shape(), as they were passed.
struct ShapeCall {
  int left, top, right, bottom, ew, eh;
  bool operator==(const ShapeCall&) const = default;
};

// A shape inverted (every pixel XORed with one value) and not yet drawn. The same inversion right after it
// through the same DC undoes it, so the pair draws nothing at all: a key's flash is two of them, and
// nothing can present the picture between the two. Any other drawing, a read of the pixels (gdi::dcTarget,
// USER before it presents or saves pixels) and the DC's end draw it first.
struct HeldInversion {
  bool held = false;
  uint16_t dc = 0;
  ShapeArea area{};
  uint32_t flip = 0;
  // The call that made it and the DC's pen, brush and mode then. The pen and brush are the instance's
  // own (a shared brush may change under its handle when another instance deletes it): as a selected
  // object cannot be deleted and a DC's surface, origin and clip stay as they are, the same call again
  // through the same DC with them still selected is the same inversion, known without working the
  // shape out again.
  ShapeCall call{};
  uint16_t pen = 0, brush = 0;
  int rop2 = 0;
} heldInversion;

bool repeatsHeldInversion(uint16_t hdc, const DC& dc, const ShapeCall& call) {
  const HeldInversion& h = heldInversion;
  return h.held && h.dc == hdc && h.call == call && h.pen == dc.pen && h.brush == dc.brush && h.rop2 == dc.rop2 &&
         h.pen < kFirstShared && h.brush < kFirstShared;
}

bool sameInversion(const HeldInversion& h, uint16_t dc, const ShapeArea& a, uint32_t flip) {
  const ShapeArea& b = h.area;
  return h.held && h.dc == dc && flip == h.flip && a.surface == b.surface && a.box.left == b.box.left &&
         a.box.top == b.box.top && a.box.right == b.box.right && a.box.bottom == b.box.bottom &&
         a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.ew == b.ew &&
         a.eh == b.eh;
}

void drawHeldInversion() {
  if (!heldInversion.held) return;
  heldInversion.held = false;
  PixelTile tile;
  for (auto& row : tile.pixels) row.fill(heldInversion.flip);
  SpanPainter spans(tile, R2_XORPEN);
  paintShape(heldInversion.area, &spans, nullptr, true);
}

// Rectangle and RoundRect. The shape is a span [left + inset, right - inset) per row; its outline is
// every pixel with a 4-neighbour outside the shape, which gives a 1-pixel, 8-connected line, and the rest
// is the interior. Each pixel is painted once, by the pen or by the brush.
BOOL shape(HDC hdc, int left, int top, int right, int bottom, int ew, int eh) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  const ShapeCall call{left, top, right, bottom, ew, eh};
  if (repeatsHeldInversion(hdc.value, *dc, call)) {
    heldInversion = HeldInversion{};   // the two cancel
    return TRUE;
  }
  left = clamp16(left), right = clamp16(right), top = clamp16(top), bottom = clamp16(bottom);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The held inversion waits until this call shows whether it undoes it; a call that draws nothing
  // leaves it held.
  Target target = targetOf(*dc);
  auto* pen = findAs<Pen>(dc->pen);
  auto* brush = findAs<Brush>(dc->brush);
  bool drawPen = pen && !pen->null, drawBrush = brush && brush->style != Brush::Null;
  if (target.empty() || (!drawPen && !drawBrush) || dc->rop2 == R2_NOP) return TRUE;

  int width = right - left, height = bottom - top;
  ew = std::min({std::abs(clamp16(ew)), width, 0x7FFF});
  eh = std::min({std::abs(clamp16(eh)), height, 0x7FFF});
  left += target.originX, right += target.originX, top += target.originY, bottom += target.originY;
  ShapeArea area{target.surface,
                 Box{std::max(left, target.clipLeft), std::max(top, target.clipTop),
                     std::min(right, target.clipRight), std::min(bottom, target.clipBottom)},
                 left, top, right, bottom, ew, eh};
  if (area.box.empty()) return TRUE;

  // A solid pen and a solid brush under one operation that XORs every pixel with one value (the flash of
  // a key: black on black under R2_NOTXORPEN) invert the shape: that may wait for the next call. Only on
  // a colour picture: on a 1-bit one the result is rounded to black or white.
  const uint32_t penPixel = drawPen ? drawnPixel(target, pen->colour) : 0;
  const SpanOp op = SpanOpOf(dc->rop2, penPixel);
  bool inversion = drawPen && drawBrush && brush->style == Brush::Solid && op.keep == 0xFFFFFF && op.flip != 0 &&
                   !target.surface->monochrome;
  if (inversion) {
    SpanOp brushOp = SpanOpOf(dc->rop2, drawnPixel(target, brush->colour));
    inversion = brushOp.keep == op.keep && brushOp.flip == op.flip;
  }
  if (inversion && sameInversion(heldInversion, hdc.value, area, op.flip)) {
    heldInversion = HeldInversion{};   // the two cancel
    return TRUE;
  }
  drawHeldInversion();
  if (inversion) {
    // Field by field: a whole record built on the stack and copied would be read back before its
    // narrow fields had reached it.
    heldInversion.held = true;
    heldInversion.dc = hdc.value;
    heldInversion.area = area;
    heldInversion.flip = op.flip;
    heldInversion.call = call;
    heldInversion.pen = dc->pen, heldInversion.brush = dc->brush, heldInversion.rop2 = dc->rop2;
    return TRUE;
  }

  PixelTile penTile;
  if (drawPen)
    for (auto& row : penTile.pixels) row.fill(penPixel);
  SpanPainter penSpans(penTile, dc->rop2);
  SpanPainter brushSpans(drawBrush ? brushTile(*dc, *brush, target) : PixelTile{}, dc->rop2);
  // When outline and interior are painted alike, a row is one span.
  const bool alike = drawPen && drawBrush && penSpans.sameAs(brushSpans);
  paintShape(area, drawPen ? &penSpans : nullptr, drawBrush ? &brushSpans : nullptr, alike);
  return TRUE;
}

}  // namespace

namespace gdi {
void drawHeldDrawing() { drawHeldInversion(); }
void forgetHeldDrawing() { heldInversion = HeldInversion{}; }
}  // namespace gdi

void gdi::finishDrawing() { drawHeldDrawing(); }

// The host reads or writes the pixels itself: what is held is drawn first.
bool gdi::dcTarget(HDC hdc, Surface** surface, int* originX, int* originY, RECT* clip) {
  DC* dc = findDC(hdc);
  if (!dc) return false;
  drawHeldDrawing();
  Target target = targetOf(*dc);
  if (surface) *surface = target.surface;
  if (originX) *originX = target.originX;
  if (originY) *originY = target.originY;
  if (clip) {
    *clip = target.surface ? RECT{int16_t(target.clipLeft), int16_t(target.clipTop),
                                  int16_t(target.clipRight), int16_t(target.clipBottom)}
                           : dc->clip;
  }
  return true;
}

// Negative sizes extend left or up from (x, y). PATCOPY and PATINVERT with the null brush draw nothing.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  int mode;
  switch (rop) {
    case PATCOPY: mode = R2_COPYPEN; break;
    case PATINVERT: mode = R2_XORPEN; break;
    case DSTINVERT: mode = R2_NOT; break;
    case BLACKNESS: mode = R2_BLACK; break;
    case WHITENESS: mode = R2_WHITE; break;
    default: return FALSE;
  }
  x = clamp16(x), y = clamp16(y), width = clamp16(width), height = clamp16(height);
  if (width < 0) x += width, width = -width;
  if (height < 0) y += height, height = -height;
  drawHeldInversion();
  Target target = targetOf(*dc);
  if (target.empty()) return TRUE;
  const Brush* brush = nullptr;
  if (rop == PATCOPY || rop == PATINVERT) {
    brush = findAs<Brush>(dc->brush);
    if (!brush || brush->style == Brush::Null) return TRUE;
  }
  Box box = clipped(target, x, y, x + width, y + height);
  if (box.empty()) return TRUE;
  Surface& surface = *target.surface;
  // One colour that replaces every pixel (a solid brush copied, black, white): each row is one fill.
  const SpanOp solid = SpanOpOf(mode, brush ? drawnPixel(target, brush->colour) : 0);
  if ((!brush || brush->style == Brush::Solid) && solid.keep == 0) {
    const uint32_t pixel = surface.monochrome ? nearestMono(solid.flip) : solid.flip;
    FillRows(&surface.at(box.left, box.top), size_t(surface.width), box.bottom - box.top, box.right - box.left,
             pixel);
  } else {
    SpanPainter spans(brush ? brushTile(*dc, *brush, target) : PixelTile{}, mode);
    for (int row = box.top; row < box.bottom; ++row) spans.paint(surface, row, box.left, box.right);
  }
  surface.markDirty(box.left, box.top, box.right, box.bottom);
  return TRUE;
}

// SRCCOPY from any DC that has pixels (a memory DC's bitmap or a window's surface); the raster operations
// that ignore the source go to PatBlt. Source pixels outside the source's clip leave the destination as
// it was. Monochrome to colour: 0 bits in the destination's text colour, 1 bits in its background colour;
// colour to monochrome: the nearer of black and white. Source and destination may overlap.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
    return PatBlt(dst, x, y, width, height, rop);
  DC* to = findDC(dst);
  DC* from = findDC(src);
  if (!to || !from || rop != SRCCOPY || width < 0 || height < 0) return FALSE;
  drawHeldInversion();
  Target in = targetOf(*from), out = targetOf(*to);
  if (!in.surface) return FALSE;
  x = clamp16(x), y = clamp16(y), width = clamp16(width), height = clamp16(height);
  xSrc = clamp16(xSrc), ySrc = clamp16(ySrc);
  if (out.empty() || width == 0 || height == 0) return TRUE;

  Box box = clipped(out, x, y, x + width, y + height);
  if (box.empty()) return TRUE;
  // Surface pixel (px, py) of the destination comes from source surface pixel (px + dx, py + dy); only
  // the part whose source lies within the source's clip is copied.
  int dx = xSrc - x + in.originX - out.originX, dy = ySrc - y + in.originY - out.originY;
  Box copied{std::max(box.left, in.clipLeft - dx), std::max(box.top, in.clipTop - dy),
             std::min(box.right, in.clipRight - dx), std::min(box.bottom, in.clipBottom - dy)};
  if (!copied.empty()) {
    bool fromMono = in.surface->monochrome, toMono = out.surface->monochrome;
    CopyKind kind = fromMono && !toMono ? CopyKind::Expand : toMono ? CopyKind::Monochrome : CopyKind::Plain;
    uint32_t zero = drawnPixel(out, to->textColour), one = drawnPixel(out, to->bkColour);
    int w = copied.right - copied.left;
    // Within one picture, rows go away from the overlap: bottom up when the source lies above.
    bool upwards = in.surface == out.surface && dy < 0;
    for (int i = 0; i < copied.bottom - copied.top; ++i) {
      int row = upwards ? copied.bottom - 1 - i : copied.top + i;
      CopySpan(&out.surface->at(copied.left, row), &in.surface->at(copied.left + dx, row + dy), w, kind, zero,
               one);
    }
  }
  out.surface->markDirty(box.left, box.top, box.right, box.bottom);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return shape(hdc, left, top, right, bottom, 0, 0);
}

// Each corner is the quarter of an ellipse of ellipseWidth x ellipseHeight pixels (cut to the shape's own
// size) whose box sits in that corner; the four corners are mirror images of each other.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return shape(hdc, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  if (!findDC(hdc) || count < 0 || (count > 0 && !points)) return FALSE;
  return TRUE;
}
