// How a backend shows the program's cursors and icons on a desktop that cannot invert the screen under
// them (none of ours can): one rule for every backend, so that the cursor looks the same everywhere.
#ifndef TALLIX_PLATFORM_BACKENDS_SHOWN_IMAGE_H
#define TALLIX_PLATFORM_BACKENDS_SHOWN_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend.h"

// The cursor's ARGB pixels (width * height, rows top down): inverting pixels black, and a white rim on
// the transparent pixels that border one of them side by side or above and below, which keeps the shape
// visible on dark and light backgrounds alike; every other pixel as the image has it.
inline std::vector<uint32_t> ShownCursorPixels(const BackendImage& cursor) {
  const int w = cursor.width, h = cursor.height;
  std::vector<uint32_t> pixels(cursor.argb, cursor.argb + size_t(w) * size_t(h));
  if (cursor.invert == nullptr) return pixels;
  auto inverts = [&cursor, w, h](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && cursor.invert[size_t(y) * size_t(w) + size_t(x)] != 0;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& colour = pixels[size_t(y) * size_t(w) + size_t(x)];
      if (inverts(x, y))
        colour = 0xFF000000u;
      else if ((colour >> 24) == 0 && (inverts(x - 1, y) || inverts(x + 1, y) || inverts(x, y - 1) || inverts(x, y + 1)))
        colour = 0xFFFFFFFFu;
    }
  return pixels;
}

// The icon's ARGB pixels: an icon cannot invert the desktop under it, so those pixels become see-through.
inline std::vector<uint32_t> ShownIconPixels(const BackendImage& icon) {
  std::vector<uint32_t> pixels(icon.argb, icon.argb + size_t(icon.width) * size_t(icon.height));
  if (icon.invert != nullptr)
    for (size_t i = 0; i < pixels.size(); ++i)
      if (icon.invert[i]) pixels[i] = 0;
  return pixels;
}

#endif  // TALLIX_PLATFORM_BACKENDS_SHOWN_IMAGE_H
