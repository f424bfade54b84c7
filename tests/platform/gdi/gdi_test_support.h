// What the GDI tests share: a fresh GDI per test, a DC on a small surface, and ASCII pictures of pixels.
#ifndef TALLIX_TESTS_GDI_TEST_SUPPORT_H
#define TALLIX_TESTS_GDI_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "gdi/gdi_internal.h"
#include "surface.h"
#include "win16.h"

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// Every test starts with an empty object table and a 16-colour screen.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::reset();
    gdi::setScreen(16, 1024, 768);
  }
  void TearDown() override { gdi::reset(); }

  // A DC on `surface` with device (0, 0) at surface (0, 0), clipped to the whole surface.
  HDC surfaceDC(Surface& surface, int screenX = 0, int screenY = 0) {
    RECT clip{0, 0, int16_t(surface.width), int16_t(surface.height)};
    return gdi::createSurfaceDC(&surface, 0, 0, clip, screenX, screenY);
  }
};

// Rows of the surface area as characters, one string per row joined by '\n': '#' black, '.' white, and
// for other colours the character `legend` gives them ('?' when it has none).
inline std::string Picture(const Surface& surface, std::map<uint32_t, char> legend = {}) {
  legend.emplace(kBlack, '#');
  legend.emplace(kWhite, '.');
  std::string text;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      auto it = legend.find(surface.at(x, y));
      text += it == legend.end() ? '?' : it->second;
    }
    text += '\n';
  }
  return text;
}

// The same, for a picture written in the test as one string per row.
inline std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  return text;
}

#endif  // TALLIX_TESTS_GDI_TEST_SUPPORT_H
