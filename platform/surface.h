// A picture the platform draws into: a top-level window's (menu bar and client area) or a bitmap's.
// Pixels are 0x00RRGGBB, row by row. `dirty` collects what drawing changed since the owner last looked,
// so that USER hands only changed areas to the backend.
#ifndef TALLIX_PLATFORM_SURFACE_H
#define TALLIX_PLATFORM_SURFACE_H

#include <algorithm>
#include <cstdint>
#include <vector>

struct Surface {
  int width = 0, height = 0;
  bool monochrome = false;   // a 1-bit bitmap: pixels are only 0x000000 or 0xFFFFFF
  std::vector<uint32_t> pixels;
  // Changed area in surface pixels, right and bottom exclusive; empty when dirtyRight <= dirtyLeft.
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  void markDirty(int left, int top, int right, int bottom) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, width), bottom = std::min(bottom, height);
    if (right <= left || bottom <= top) return;
    if (!hasDirty()) {
      dirtyLeft = left, dirtyTop = top, dirtyRight = right, dirtyBottom = bottom;
    } else {
      dirtyLeft = std::min(dirtyLeft, left), dirtyTop = std::min(dirtyTop, top);
      dirtyRight = std::max(dirtyRight, right), dirtyBottom = std::max(dirtyBottom, bottom);
    }
  }
  bool hasDirty() const { return dirtyRight > dirtyLeft && dirtyBottom > dirtyTop; }
  void clearDirty() { dirtyLeft = dirtyTop = dirtyRight = dirtyBottom = 0; }
};

#endif  // TALLIX_PLATFORM_SURFACE_H
