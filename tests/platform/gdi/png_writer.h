// Writes a surface as a PNG file, each pixel drawn as a scale x scale square, for people to look at.
#ifndef TALLIX_TESTS_GDI_PNG_WRITER_H
#define TALLIX_TESTS_GDI_PNG_WRITER_H

#include "surface.h"

// False when the file cannot be written.
bool WritePng(const Surface& surface, const char* path, int scale = 1);

#endif  // TALLIX_TESTS_GDI_PNG_WRITER_H
