// Fuzz target: the kept state's text parser on arbitrary bytes, as a damaged or foreign state file hands
// them over. A text it refuses comes with a reason; a text it takes holds only values the keys can set,
// and what it took, written out again, reads back bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "state/state_text.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // libFuzzer hands an empty input as a null pointer.
  const std::string_view text = size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
  std::string why;
  std::optional<KeptState> state = ParseKeptState(text, &why);
  if (!state) {
    FUZZ_CHECK(!why.empty(), "a refused text of %zu bytes without a reason", size);
    return 0;
  }
  const KeptState& s = *state;
  FUZZ_CHECK(s.angleMode >= 0 && s.angleMode <= 2, "AngleMode %d", s.angleMode);
  FUZZ_CHECK(s.numberBase == 2 || s.numberBase == 10 || s.numberBase == 16, "NumberBase %d", s.numberBase);
  FUZZ_CHECK(s.displayMode >= 0 && s.displayMode <= 2, "DisplayMode %d", s.displayMode);
  FUZZ_CHECK(s.displayDigits >= 0 && s.displayDigits <= 9, "DisplayDigits %d", s.displayDigits);

  const std::string written = FormatKeptState(s);
  FUZZ_CHECK(written.size() <= size_t(KeptStateMaxBytes), "the text written is %zu bytes", written.size());
  std::optional<KeptState> back = ParseKeptState(written, &why);
  FUZZ_CHECK(back.has_value(), "its own text refused: %s", why.c_str());
  FUZZ_CHECK(SameBits(back->x, s.x) && SameBits(back->y, s.y) && SameBits(back->z, s.z) && SameBits(back->t, s.t),
             "the registers changed on the way back");
  FUZZ_CHECK(back->angleMode == s.angleMode && back->numberBase == s.numberBase &&
                 back->displayMode == s.displayMode && back->displayDigits == s.displayDigits,
             "the modes changed on the way back");
  // A text taken differs from the one written only in spellings the parser also takes: upper-case hex
  // digits, and leading zeros in the version and the four modes (at most four digits each, so three more
  // characters apiece). Anything longer carried something else along.
  FUZZ_CHECK(text.size() <= written.size() + 5 * 3, "a %zu-byte text taken, %zu written", size, written.size());
  return 0;
}
