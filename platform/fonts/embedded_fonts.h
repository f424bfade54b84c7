// The font files compiled into the binary (generated from Debian's packages by embed_file.cmake). They are
// PCF files, still gzip'd; gdi_text.cpp hands them to FreeType.
#ifndef TALLIX_PLATFORM_EMBEDDED_FONTS_H
#define TALLIX_PLATFORM_EMBEDDED_FONTS_H

#include <cstddef>

struct EmbeddedFile {
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedFile kSystemFontFile;    // helvB14 from xfonts-75dpi
extern const EmbeddedFile kOemFixedFontFile;  // misc-fixed 8x13 from xfonts-base

#endif  // TALLIX_PLATFORM_EMBEDDED_FONTS_H
