// Row spans of the raster operations: fills and raster modes by whole runs, copies with conversion.
#include "gdi/gdi_span.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>

namespace gdi {
namespace {

// The 16 binary modes: bit (2 * pen + destination) of (mode - 1) is the result for that pair of bits,
// which gives R2_COPYPEN = 13, R2_NOTXORPEN = 10, R2_NOP = 11 and so on.
constexpr uint32_t Mix(int mode, uint32_t pen, uint32_t dst) {
  unsigned table = unsigned(mode - 1);
  uint32_t result = 0;
  if (table & 1) result |= ~pen & ~dst;
  if (table & 2) result |= ~pen & dst;
  if (table & 4) result |= pen & ~dst;
  if (table & 8) result |= pen & dst;
  return result & 0xFFFFFF;
}

// The loops below are kept apart by what varies, so that each compiles to a plain vector loop.
void Fill(uint32_t* p, int n, uint32_t value) { FillSpan(p, n, value); }

void Apply(uint32_t* p, int n, SpanOp op) {
  for (int i = 0; i < n; ++i) p[i] = (p[i] & op.keep) ^ op.flip;
}

void ApplyMono(uint32_t* p, int n, SpanOp op) {
  for (int i = 0; i < n; ++i) p[i] = nearestMono((p[i] & op.keep) ^ op.flip);
}

// Every bit of Mix's result follows the same bits of pen and destination, so with the mode and the
// destination fixed it is (pen & a) ^ b, a and b each all ones or none: SpanOp's keep and flip, over
// black and over white, are two such pairs per mode, worked out here once for all 16 modes.
struct SpanOpMasks {
  uint32_t keepAnd, keepXor, flipAnd, flipXor;
};
constexpr std::array<SpanOpMasks, 16> kSpanOpMasks = [] {
  std::array<SpanOpMasks, 16> masks{};
  for (int mode = 1; mode <= 16; ++mode) {
    const uint32_t blackAnd = Mix(mode, 0xFFFFFF, 0) ^ Mix(mode, 0, 0), blackXor = Mix(mode, 0, 0);
    const uint32_t whiteAnd = Mix(mode, 0xFFFFFF, 0xFFFFFF) ^ Mix(mode, 0, 0xFFFFFF);
    const uint32_t whiteXor = Mix(mode, 0, 0xFFFFFF);
    masks[size_t(mode - 1)] = SpanOpMasks{blackAnd ^ whiteAnd, blackXor ^ whiteXor, blackAnd, blackXor};
  }
  return masks;
}();

}  // namespace

SpanOp SpanOpOf(int mode, uint32_t pen) {
  // Equal to {Mix(mode, pen, 0) ^ Mix(mode, pen, white), Mix(mode, pen, 0)}, a few instructions a call.
  const SpanOpMasks& m = kSpanOpMasks[size_t(mode - 1) & 15];
  return SpanOp{(pen & m.keepAnd) ^ m.keepXor, (pen & m.flipAnd) ^ m.flipXor};
}

SpanPainter::SpanPainter(const PixelTile& tile, int mode) : phaseX_(tile.phaseX), phaseY_(tile.phaseY) {
  for (const auto& row : tile.pixels)
    for (uint32_t pixel : row) uniform_ = uniform_ && pixel == tile.pixels[0][0];
  op_ = SpanOpOf(mode, tile.pixels[0][0]);
  if (uniform_) return;
  for (size_t row = 0; row < 8; ++row)
    for (size_t column = 0; column < 8; ++column) ops_[row][column] = SpanOpOf(mode, tile.pixels[row][column]);
}

void SpanPainter::paint(Surface& surface, int y, int x0, int x1) const {
  if (x1 <= x0) return;
  uint32_t* p = &surface.at(x0, y);
  int n = x1 - x0;
  bool mono = surface.monochrome;
  if (uniform_) {
    if (op_.keep == 0xFFFFFF && op_.flip == 0) return;   // leaves every pixel as it is
    if (op_.keep == 0) return Fill(p, n, mono ? nearestMono(op_.flip) : op_.flip);
    return mono ? ApplyMono(p, n, op_) : Apply(p, n, op_);
  }
  // ops[i] is the operation for pixel x0 + i and every eighth after it.
  const auto& row = ops_[size_t((y - phaseY_) & 7)];
  SpanOp ops[8];
  bool copies = true;
  for (int i = 0; i < 8; ++i) {
    ops[i] = row[size_t((x0 + i - phaseX_) & 7)];
    copies = copies && ops[i].keep == 0;
  }
  if (copies && !mono) {
    for (int i = 0; i < n; ++i) p[i] = ops[i & 7].flip;
    return;
  }
  for (int i = 0; i < n; ++i) {
    const SpanOp& op = ops[i & 7];
    uint32_t value = (p[i] & op.keep) ^ op.flip;
    p[i] = mono ? nearestMono(value) : value;
  }
}

void FillRows(uint32_t* p, size_t stride, int rows, int n, uint32_t value) {
  for (; rows > 0; --rows, p += stride) FillSpan(p, n, value);
}

void CopySpan(uint32_t* to, const uint32_t* from, int count, CopyKind kind, uint32_t zero, uint32_t one) {
  if (count <= 0) return;
  if (kind == CopyKind::Plain) {
    std::memmove(to, from, size_t(count) * sizeof *to);
    return;
  }
  // A converted copy within one picture: walk away from the overlap so that no source pixel is
  // overwritten before it is read.
  auto convert = [&](uint32_t pixel) {
    return kind == CopyKind::Expand ? (pixel ? one : zero) : nearestMono(pixel);
  };
  if (to > from && to < from + count) {
    for (int i = count; i-- > 0;) to[i] = convert(from[i]);
  } else {
    for (int i = 0; i < count; ++i) to[i] = convert(from[i]);
  }
}

}  // namespace gdi
