// Builds the annunciator text that PaintDisplay draws and the state line reports.
#include "shell/face.h"

#include <cstring>

#include "tallix/calc.h"

namespace {

// Cuts to what fits and keeps room for the NUL: with size 6, "hyp" followed by "rad" gives "hyp
// r".
void AppendItem(char* buffer, size_t size, const char* item) {
  size_t used = strlen(buffer);
  if (used != 0 && used + 1 < size) {
    strncat(buffer, " ", size - 1 - used);
    ++used;
  }
  if (used + 1 < size) strncat(buffer, item, size - 1 - used);
}

}  // namespace

void BuildAnnunciators(char* buffer, size_t size) {
  // AppendItem measures the text already there, so the buffer must start as an empty string.
  buffer[0] = '\0';
  if (HypFlag) AppendItem(buffer, size, "hyp");
  if (AngleMode != 0) AppendItem(buffer, size, AngleMode == 1 ? "rad" : "grd");
  if (NumberBase != 10) AppendItem(buffer, size, NumberBase == 16 ? "H" : "B");
  if (ShiftFlag) AppendItem(buffer, size, "f");
}
