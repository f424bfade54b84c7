// Fuzz target: any double through Refresh in every base, display form and digit count. DisplayText must
// end within its buffer every time, and a decimal text shown outside an entry must read back to a value
// that shows the same text again: what the display shows is what Copy hands on and Paste takes back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {

std::string Shown(double x, int16_t base, int16_t entry, int16_t mode, int16_t digits) {
  X = x;
  NumberBase = base;
  EntryActive = entry;
  DisplayMode = mode;
  DisplayDigits = digits;
  std::memset(DisplayText, 'U', DisplayTextSize);  // so that a missing terminator cannot hide behind an old one
  Refresh();
  const void* end = std::memchr(DisplayText, '\0', DisplayTextSize);
  FUZZ_CHECK(end != nullptr, "%.17g base %d entry %d mode %d digits %d: DisplayText not NUL-terminated", x,
             base, entry, mode, digits);
  FUZZ_CHECK(X == x || (std::isnan(X) && std::isnan(x)), "Refresh changed X");
  return DisplayText;
}

// The decimal text read back with ParseEntry and shown again in the same form and digit count.
void CheckReadsBack(double x, int16_t mode, int16_t digits, const std::string& text) {
  X = 0.0;
  ParseEntry();
  double back = X;
  if (!std::isfinite(back)) {
    // Only a value of the top decade can round up past the largest double.
    FUZZ_CHECK(std::fabs(x) >= 1e308, "%.17g mode %d digits %d: \"%s\" reads back as %g", x, mode, digits,
               text.c_str(), back);
    return;
  }
  // A subnormal value holds fewer significant digits than the longer forms show, so the nearest one to the
  // text may show its last digit differently (the Eng form cuts rather than rounds). Such a text still
  // reads back to the subnormal range only from its edge.
  if (std::fpclassify(back) == FP_SUBNORMAL) {
    FUZZ_CHECK(std::fabs(x) < 2.5e-308, "%.17g mode %d digits %d: \"%s\" reads back as %.17g", x, mode, digits,
               text.c_str(), back);
    return;
  }
  // The Fix form shows values beyond its bounds in the exponent form, and a value close to a bound can
  // round across it: the text is compared in the form it has, and a fixed text whose value lies on the far
  // side of a bound (-999999999 itself) has no fixed form to compare with.
  int16_t form = mode;
  if (mode == 0 && text.find('E') != std::string::npos) form = 1;
  if (form == 0 && !(back > -999999999.0 && back <= 999999999.0)) return;
  std::string again = Shown(back, 10, 0, form, digits);
  // A negative value that rounds to zero keeps its sign ("-0.0000"), zero itself shows none.
  if (back == 0.0 && text[0] == '-') again.insert(0, "-");
  FUZZ_CHECK(again == text, "%.17g mode %d digits %d: \"%s\" reads back as %.17g, which shows \"%s\"", x, mode,
             digits, text.c_str(), back, again.c_str());
}

}  // namespace

// The input: the double's 8 bytes (missing ones are 0), then optionally 2 bytes of a DisplayDigits value
// beyond the keys' 0 to 9, which Refresh must bound as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetMachine();
  uint8_t bytes[10] = {};
  if (size > 0) std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  double x;
  std::memcpy(&x, bytes, sizeof x);

  for (int16_t base : {int16_t{16}, int16_t{2}}) {
    std::string text = Shown(x, base, 0, 0, 4);
    FUZZ_CHECK(text.size() == (base == 16 ? 4u : 16u), "%.17g base %d: \"%s\"", x, base, text.c_str());
    FUZZ_CHECK(Shown(x, base, 1, 2, 9) == text, "%.17g base %d: the entry changed the text", x, base);
  }
  Shown(x, 10, 1, 0, 4);
  for (int16_t mode = 0; mode <= 2; ++mode) {
    for (int16_t digits = 0; digits <= 9; ++digits) {
      std::string text = Shown(x, 10, 0, mode, digits);
      if (std::isfinite(x)) CheckReadsBack(x, mode, digits, text);
    }
    if (size >= sizeof bytes) {
      int16_t digits;
      std::memcpy(&digits, bytes + 8, sizeof digits);
      Shown(x, 10, 0, mode, digits);
    }
  }
  return 0;
}
