// What cursor an X server shows, read through the XFIXES extension, for telling one cursor from another.
#ifndef TALLIX_TESTS_SYSTEM_CURSOR_IMAGE_H
#define TALLIX_TESTS_SYSTEM_CURSOR_IMAGE_H

#include <optional>

#include "harness.h"

// The cursor the pointer shows now, its pixels as ARGB; nullopt when the server cannot tell.
std::optional<Picture> ShownCursor(const VirtualDisplay& display);

// The X cursor font's cursor `shape` (an XC_* value) as the server shows it: a window of ours with that
// cursor is put under the pointer for a moment. The pointer is left where it was put.
std::optional<Picture> FontCursor(const VirtualDisplay& display, unsigned shape);

#endif  // TALLIX_TESTS_SYSTEM_CURSOR_IMAGE_H
