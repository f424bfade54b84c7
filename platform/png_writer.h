// PNG encoding through libpng, 8 bits a channel, for every picture the program and its tools write
// (screenshots, the icon's PNGs, the test pictures people look at).
#ifndef TALLIX_PLATFORM_PNG_WRITER_H
#define TALLIX_PLATFORM_PNG_WRITER_H

#include <cstdint>
#include <functional>
#include <string>

// A width x height PNG into *png; fillRow(y, row) writes row y: R, G, B for each pixel, and A after them
// when `alpha`. False when libpng fails (*png is then of no use).
bool EncodePng(int width, int height, bool alpha, const std::function<void(int y, uint8_t* row)>& fillRow,
               std::string* png);

// An opaque picture of 0x00RRGGBB pixels, `stride` pixels a row.
bool EncodePng(const uint32_t* pixels, int width, int height, int stride, std::string* png);

#endif  // TALLIX_PLATFORM_PNG_WRITER_H
