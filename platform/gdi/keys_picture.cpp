// A utility, not a test: draws a few keys the way the program builds them (faces in a memory DC, copied
// with BitBlt, labels in the OEM font) and a display panel in the system font, and writes the picture as
// a PNG, so that a person can check that faces and glyphs look right.
// Usage: platform_gdi_keys_picture OUT.png [--mono] [--scale N]
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi/gdi_internal.h"
#include "platform/atomic_file.h"
#include "platform/png_writer.h"
#include "win16.h"

namespace {

constexpr int kCharWidth = 7, kCharHeight = 16;
constexpr int kKeyWidth = 540 * kCharWidth / 100, kRowPitch = 30 * kCharHeight / 20;
constexpr int kKeyHeight = 30 * kRowPitch / 40;

void Face(HDC dc, HBITMAP bitmap, HBRUSH background, HBRUSH face, int height) {
  SelectObject(dc, bitmap);
  UnrealizeObject(background);
  SelectObject(dc, background);
  PatBlt(dc, 0, 0, kKeyWidth, height, PATCOPY);
  SelectObject(dc, face);
  RoundRect(dc, 0, 0, kKeyWidth, height, 2 * kCharWidth, kCharHeight);
}

// The surface as a PNG, each pixel drawn as a scale x scale square.
bool WritePng(const Surface& surface, const char* path, int scale) {
  if (scale < 1) return false;
  std::string png;
  const int width = surface.width * scale;
  if (!EncodePng(width, surface.height * scale, false,
                 [&](int y, uint8_t* row) {
                   for (int x = 0; x < width; ++x) {
                     uint32_t pixel = surface.at(x / scale, y / scale);
                     row[size_t(x) * 3] = uint8_t(pixel >> 16), row[size_t(x) * 3 + 1] = uint8_t(pixel >> 8);
                     row[size_t(x) * 3 + 2] = uint8_t(pixel);
                   }
                 },
                 &png))
    return false;
  ReplaceOptions options;
  options.mode = 0666;
  ReplaceFailure failure;
  return ReplaceFileWhole(AT_FDCWD, path, png, options, &failure);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [--mono] [--scale N]\n", argv[0]);
    return 2;
  }
  bool mono = false;
  int scale = 3;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--mono")) mono = true;
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = std::atoi(argv[++i]);
  }
  gdi::setScreen(mono ? 2 : 16, 1024, 768);

  const int columns = 6, width = 10 + columns * 6 * kCharWidth, height = 40 + 2 * kRowPitch + kKeyHeight;
  Surface surface(width, height);
  HDC window = gdi::createSurfaceDC(&surface, 0, 0, RECT{0, 0, int16_t(width), int16_t(height)}, 200, 100);

  const uint8_t checker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBRUSH background;
  if (mono) {
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, checker);
    background = CreatePatternBrush(bits);
    DeleteObject(bits);
  } else {
    background = CreateSolidBrush(RGB(130, 0, 16));
  }
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0)), white = (HBRUSH)GetStockObject(WHITE_BRUSH);
  HDC faces = CreateCompatibleDC(window);
  HBITMAP normal = CreateCompatibleBitmap(window, kKeyWidth, kKeyHeight);
  HBITMAP shift = CreateCompatibleBitmap(window, kKeyWidth, kKeyHeight);
  HBITMAP enter = CreateCompatibleBitmap(window, kKeyWidth, kRowPitch + kKeyHeight);
  HGDIOBJ kept = SelectObject(faces, shift);
  Face(faces, shift, background, yellow, kKeyHeight);
  Face(faces, enter, background, white, kRowPitch + kKeyHeight);
  Face(faces, normal, background, white, kKeyHeight);

  // The keys' top-left corner at client (5, 40) has the same pattern phase as the faces' (0, 0).
  UnrealizeObject(background);
  SetBrushOrg(window, 200 + 5, 100 + 40);
  SelectObject(window, background);
  PatBlt(window, 0, 0, width, height, PATCOPY);

  const char* labels[3][columns] = {{"f", "R\x19", "x\x1Dy", "\x1B", "", "\xF6"},
                                    {"e\x18x", "\xFBx", "x\xFD", "\xE3", nullptr, "\x7F%"},
                                    {"CHS", "SHL", "RAN#", "10\x18x", nullptr, "x!"}};
  SelectObject(window, GetStockObject(OEM_FIXED_FONT));
  SetBkMode(window, TRANSPARENT);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!labels[row][column]) continue;
      int left = 5 + column * 6 * kCharWidth, top = 40 + row * kRowPitch;
      bool tall = column == 4;
      SelectObject(faces, row == 0 && column == 0 ? shift : tall ? enter : normal);
      BitBlt(window, left, top, kKeyWidth, tall ? kRowPitch + kKeyHeight : kKeyHeight, faces, 0, 0, SRCCOPY);
      RECT rect{int16_t(left), int16_t(top), int16_t(left + kKeyWidth),
                int16_t(top + (tall ? kRowPitch + kKeyHeight : kKeyHeight))};
      DrawText(window, tall ? "E" : labels[row][column], -1, &rect,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  }
  SelectObject(faces, kept);

  // A display panel in the system font, with its frame.
  RECT panel{15, 6, int16_t(width - 15), 32};
  SelectObject(window, white);
  Rectangle(window, panel.left - 5, panel.top - 1, panel.right + 5, panel.bottom + 1);
  SetBkMode(window, OPAQUE);
  SelectObject(window, GetStockObject(SYSTEM_FONT));
  DrawText(window, "3.14159265359", -1, &panel, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  DrawText(window, "hyp rad H f", -1, &panel, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);

  if (!WritePng(surface, argv[1], scale)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
