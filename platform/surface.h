// A picture the platform draws into: a top-level window's (menu bar and client area) or a bitmap's.
// Pixels are 0x00RRGGBB, row by row. `dirty` collects what drawing changed since the owner last looked,
// so that USER hands only changed areas to the backend: their bounding box, and a few areas within it so
// that a key's flash and the display panel far above it do not make everything between them presented.
#ifndef TALLIX_PLATFORM_SURFACE_H
#define TALLIX_PLATFORM_SURFACE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

struct Surface {
  int width = 0, height = 0;
  bool monochrome = false;   // a 1-bit bitmap: pixels are only 0x000000 or 0xFFFFFF
  std::vector<uint32_t> pixels;
  // Changed area in surface pixels, right and bottom exclusive; empty when dirtyRight <= dirtyLeft.
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
  // The changed areas themselves (they cover all that changed, none overlaps or touches another).
  struct Area {
    int left, top, right, bottom;
  };
  static constexpr int kDirtyAreas = 4;
  std::array<Area, kDirtyAreas> dirtyAreas{};
  int dirtyAreaCount = 0;
  // Set by every markDirty of any surface, cleared by USER once it has presented all that was dirty: a
  // wait after input that drew nothing (most of a click's) then looks at no window.
  static inline bool anyMarked = false;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  void markDirty(int left, int top, int right, int bottom) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, width), bottom = std::min(bottom, height);
    if (right <= left || bottom <= top) return;
    anyMarked = true;
    // Most often what is drawn lies within an area already dirty (text over the fill beneath it): then
    // nothing grows.
    for (int i = 0; i < dirtyAreaCount; ++i) {
      const Area& a = dirtyAreas[size_t(i)];
      if (a.left <= left && a.top <= top && right <= a.right && bottom <= a.bottom) return;
    }
    if (!hasDirty()) {
      dirtyLeft = left, dirtyTop = top, dirtyRight = right, dirtyBottom = bottom;
    } else {
      dirtyLeft = std::min(dirtyLeft, left), dirtyTop = std::min(dirtyTop, top);
      dirtyRight = std::max(dirtyRight, right), dirtyBottom = std::max(dirtyBottom, bottom);
    }
    addDirtyArea(left, top, right, bottom);
  }
  bool hasDirty() const { return dirtyRight > dirtyLeft && dirtyBottom > dirtyTop; }
  void clearDirty() {
    dirtyLeft = dirtyTop = dirtyRight = dirtyBottom = 0;
    dirtyAreaCount = 0;
  }

 private:
  static bool meet(const Area& a, const Area& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  }
  static Area unite(const Area& a, const Area& b) {
    return Area{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }
  static long long size(const Area& a) { return (long long)(a.right - a.left) * (a.bottom - a.top); }

  // Joins the area to an area it meets (and then whatever the joined area meets); with no such area and no
  // room left, to the one it grows least. Its sides come one by one: an area passed whole is stored in two
  // halves and read back at once, which the processor cannot forward.
  void addDirtyArea(int left, int top, int right, int bottom) {
    const Area area{left, top, right, bottom};
    int into = -1;
    for (int i = 0; i < dirtyAreaCount && into < 0; ++i)
      if (meet(dirtyAreas[size_t(i)], area)) into = i;
    if (into < 0 && dirtyAreaCount < kDirtyAreas) {
      dirtyAreas[size_t(dirtyAreaCount++)] = area;
      return;
    }
    if (into < 0) {
      long long best = -1;
      for (int i = 0; i < dirtyAreaCount; ++i) {
        long long growth = size(unite(dirtyAreas[size_t(i)], area)) - size(dirtyAreas[size_t(i)]);
        if (best < 0 || growth < best) best = growth, into = i;
      }
    }
    dirtyAreas[size_t(into)] = unite(dirtyAreas[size_t(into)], area);
    for (bool joined = true; joined;) {
      joined = false;
      for (int i = 0; i < dirtyAreaCount; ++i) {
        if (i == into || !meet(dirtyAreas[size_t(i)], dirtyAreas[size_t(into)])) continue;
        dirtyAreas[size_t(into)] = unite(dirtyAreas[size_t(into)], dirtyAreas[size_t(i)]);
        dirtyAreas[size_t(i)] = dirtyAreas[size_t(--dirtyAreaCount)];
        if (into == dirtyAreaCount) into = i;
        joined = true;
        break;
      }
    }
  }
};

#endif  // TALLIX_PLATFORM_SURFACE_H
