// libpng writing into memory; the callers put the bytes where they belong (atomic_file.h).
#include "platform/png_writer.h"

#include <png.h>

#include <vector>

namespace {

// Receives the encoded stream piece by piece, in file order; the io pointer is the caller's
// string, as set by png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Does nothing, as the string has no buffer to empty; given null instead, libpng would fall back
// on its own flush, which takes the io pointer for a FILE*.
void Flush(png_structp) {}

}  // namespace

bool EncodePng(int width, int height, bool alpha, const std::function<void(int y, uint8_t* row)>& fillRow,
               std::string* out) {
  if (width <= 0 || height <= 0) return false;
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info) {
    std::vector<png_byte> row(size_t(width) * (alpha ? 4 : 3));
    // libpng reports errors by longjmp back here; the row buffer exists before, and `ok` changes only
    // once nothing can jump any more.
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_set_write_fn(png, out, Append, Flush);
      png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                   alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < height; ++y) {
        // One buffer serves every row, so whatever fillRow leaves unwritten keeps the previous
        // row's bytes.
        fillRow(y, row.data());
        png_write_row(png, row.data());
      }
      png_write_end(png, nullptr);
      ok = true;
    }
  }
  // Reached after success and after a longjmp alike; null stands for a struct that was never
  // created.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

bool EncodePng(const uint32_t* pixels, int width, int height, int stride, std::string* out) {
  return EncodePng(
      width, height, false,
      [&](int y, uint8_t* row) {
        // The stride counts pixels, not bytes, and may exceed the width; the padding is never
        // read.
        const uint32_t* line = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
          // Shifts make the order independent of the machine's: 0x00123456 gives 0x12, 0x34, 0x56.
          row[size_t(x) * 3 + 0] = uint8_t(line[x] >> 16);
          row[size_t(x) * 3 + 1] = uint8_t(line[x] >> 8);
          row[size_t(x) * 3 + 2] = uint8_t(line[x]);
        }
      },
      out);
}
