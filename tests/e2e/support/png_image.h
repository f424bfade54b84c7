// Screenshots read back from PNG files as 0x00RRGGBB pixels.
#ifndef TALLIX_TESTS_E2E_PNG_IMAGE_H
#define TALLIX_TESTS_E2E_PNG_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // row by row

  bool empty() const { return pixels.empty(); }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// An empty image when the file cannot be read as a PNG.
Image ReadPng(const std::string& path);

// The main window's client area is the bottom part of its picture, below the menu bar.
constexpr int ClientWidth = 398;
constexpr int ClientHeight = 160;
// A pixel of the main window's picture at a client point.
inline uint32_t ClientPixel(const Image& image, int x, int y) { return image.at(x, y + image.height - ClientHeight); }

constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

#endif  // TALLIX_TESTS_E2E_PNG_IMAGE_H
