// PNG output of surfaces through libpng (8-bit RGB).
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

// Streams the surface to libpng one row at a time, so only a single scaled row is held in memory.
// Pixels are repeated sideways within that row, and the finished row is written again for the
// height. The file closes itself on every return, but the libpng structs need an explicit destroy
// on each path.
bool WritePng(const Surface& surface, const char* path, int scale) {
  if (scale < 1 || surface.width <= 0 || surface.height <= 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor is created after this point.
  std::vector<png_byte> row(size_t(surface.width) * scale * 3);
  // The first pass returns zero; a later libpng error comes back here with a nonzero value, so all
  // the calls below share this cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(surface.width * scale), png_uint_32(surface.height * scale), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width * scale; ++x) {
      // With scale 3, x from 0 to 2 reads source pixel 0 and x from 3 to 5 reads pixel 1.
      uint32_t pixel = surface.at(x / scale, y);
      row[size_t(x) * 3] = png_byte(pixel >> 16), row[size_t(x) * 3 + 1] = png_byte(pixel >> 8);
      row[size_t(x) * 3 + 2] = png_byte(pixel);
    }
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
