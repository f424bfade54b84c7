// Fuzz target: ParseEntry on arbitrary text in DisplayText, in each of the three number bases.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fuzz_support.h"

namespace {

// Puts the input into DisplayText as a NUL-terminated text of at most 59 bytes (an embedded NUL ends it
// earlier) and fills the bytes behind the terminator with `filler`.
void LoadText(const uint8_t* data, size_t size, char filler) {
  std::memset(DisplayText, filler, DisplayTextSize);
  size_t n = size < DisplayTextSize - 1 ? size : DisplayTextSize - 1;
  if (n > 0) std::memcpy(DisplayText, data, n);   // libFuzzer hands an empty input as a null pointer
  DisplayText[n] = '\0';
}

double Parse(const uint8_t* data, size_t size, int16_t base, char filler) {
  LoadText(data, size, filler);
  NumberBase = base;
  X = 12345.0;  // anything but a value ParseEntry could fail to overwrite unnoticed
  ParseEntry();
  return X;
}

bool HasDecimalDigit(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int16_t base : {int16_t{10}, int16_t{16}, int16_t{2}}) {
    // What lies behind the terminator must not matter, so read the text twice with different rubbish there.
    double x = Parse(data, size, base, '\0');
    double again = Parse(data, size, base, '7');
    FUZZ_CHECK(std::memcmp(&x, &again, sizeof x) == 0, "base %d: %.17g, with digits after the NUL %.17g",
               base, x, again);
    FUZZ_CHECK(NumberBase == base, "ParseEntry changed NumberBase to %d", NumberBase);

    if (base == 10) {
      // "inf", "nan" and the like are no numbers of the entry grammar: they read as 0, never as such.
      FUZZ_CHECK(!std::isnan(x), "base 10: NaN from \"%s\"", DisplayText);
      if (!HasDecimalDigit(DisplayText)) {
        FUZZ_CHECK(x == 0.0, "base 10: %.17g from \"%s\", which holds no digit", x, DisplayText);
      }
    } else {
      FUZZ_CHECK(x == std::trunc(x), "base %d: %.17g is not integral", base, x);
      FUZZ_CHECK(x >= -2147483647.0 && x <= 2147483647.0, "base %d: %.17g out of 32-bit range", base, x);
    }
  }
  return 0;
}
