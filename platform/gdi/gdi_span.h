// Row spans: the inner loops of every raster operation. A run of one row's pixels is filled, copied or
// combined with a pen or brush under a binary raster mode, a whole run at a time, so that solid fills and
// plain copies cost what a memset or memcpy of the row costs. gdi_raster.cpp decides what goes where.
#ifndef TALLIX_PLATFORM_GDI_SPAN_H
#define TALLIX_PLATFORM_GDI_SPAN_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>

#include "gdi/gdi_state.h"

namespace gdi {

// A binary raster mode (R2_*) with a fixed pen pixel p, as a function of the destination pixel d: each
// bit of the result depends only on that bit of p and of d, so with p fixed it is 0, 1, d or not d, and
// the result is (d & keep) ^ flip. Equal to the mode's truth table for every d.
struct SpanOp {
  uint32_t keep = 0, flip = 0;
};
SpanOp SpanOpOf(int mode, uint32_t pen);

// A pen or brush under a raster mode, ready to paint spans: one operation when every pixel of the paint
// is the same (a solid colour), else one for each of the 8 x 8 pattern positions.
class SpanPainter {
 public:
  SpanPainter(const PixelTile& tile, int mode);
  // Paints surface pixels [x0, x1) of row y (already clipped). On a monochrome surface each result is
  // the nearer of black and white.
  void paint(Surface& surface, int y, int x0, int x1) const;
  // Both paint every pixel alike: a solid pen and brush of one colour under one mode.
  bool sameAs(const SpanPainter& other) const {
    return uniform_ && other.uniform_ && op_.keep == other.op_.keep && op_.flip == other.op_.flip;
  }

 private:
  bool uniform_ = true;
  SpanOp op_;
  std::array<std::array<SpanOp, 8>, 8> ops_{};   // [row][column] as PixelTile::pixels
  int phaseX_ = 0, phaseY_ = 0;
};

// Sets `n` pixels to `value`, at the speed of a memset: the C library's 32-bit wmemset where wchar_t is 32
// bits (Linux, WebAssembly), which stores as wide as the processor allows, as memset does, where the
// compiler's loop keeps to the baseline's. In line, so that a fill of many short rows makes one call a row.
inline void FillSpan(uint32_t* p, int n, uint32_t value) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), size_t(n));
  } else {
    std::fill_n(p, n, value);
  }
}

// Sets `n` pixels in each of `rows` rows, the first at `p` and each `stride` pixels after the one above:
// a fill call a row. Kept out of line, so that the loop has registers of its own for what the calls must
// not change, where the caller's, full of its own values, would keep them in memory.
[[gnu::noinline]] void FillRows(uint32_t* p, size_t stride, int rows, int n, uint32_t value);

// How one row of a copy turns source pixels into destination pixels.
enum class CopyKind {
  Plain,        // the same pixel
  Monochrome,   // the nearer of black and white
  Expand,       // a monochrome source: black to `zero`, white to `one`
};
// Copies `count` pixels from `from` to `to` (which may overlap) converted by `kind`.
void CopySpan(uint32_t* to, const uint32_t* from, int count, CopyKind kind, uint32_t zero, uint32_t one);

}  // namespace gdi

#endif  // TALLIX_PLATFORM_GDI_SPAN_H
