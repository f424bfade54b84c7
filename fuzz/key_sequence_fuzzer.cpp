// Fuzz target: arbitrary key sequences through PressKey from the start state, with the machine's
// invariants checked after every key.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

namespace {

constexpr int kFirstKey = 100;
constexpr int kKeyCount = 54;  // KeyCodes 100..153

bool IsFlag(int16_t v) { return v == 0 || v == 1; }

void CheckInvariants(size_t index, KeyCode key) {
  FUZZ_CHECK(std::memchr(DisplayText, '\0', DisplayTextSize) != nullptr,
             "key %zu (%d): DisplayText not NUL-terminated", index, key);
  FUZZ_CHECK(IsFlag(ShiftFlag), "key %zu (%d): ShiftFlag %d", index, key, ShiftFlag);
  FUZZ_CHECK(IsFlag(HypFlag), "key %zu (%d): HypFlag %d", index, key, HypFlag);
  FUZZ_CHECK(IsFlag(DigitPrompt), "key %zu (%d): DigitPrompt %d", index, key, DigitPrompt);
  FUZZ_CHECK(IsFlag(EntryActive), "key %zu (%d): EntryActive %d", index, key, EntryActive);
  FUZZ_CHECK(ErrorId == 0 || (ErrorId >= 100 && ErrorId <= 107), "key %zu (%d): ErrorId %d", index, key,
             ErrorId);
  FUZZ_CHECK(DisplayDigits >= 0 && DisplayDigits <= 9, "key %zu (%d): DisplayDigits %d", index, key,
             DisplayDigits);
  FUZZ_CHECK(NumberBase == 10 || NumberBase == 16 || NumberBase == 2, "key %zu (%d): NumberBase %d", index,
             key, NumberBase);
  FUZZ_CHECK(AngleMode >= 0 && AngleMode <= 2, "key %zu (%d): AngleMode %d", index, key, AngleMode);
  FUZZ_CHECK(DisplayMode >= 0 && DisplayMode <= 2, "key %zu (%d): DisplayMode %d", index, key, DisplayMode);

  if (EntryActive) {
    // X holds the value of the entry line after every edit. Compared with ==, since -0 and 0 are the
    // same value here: the text of "-." answered by a digit prompt is refreshed to "0.000000000".
    double x = X;
    char before[DisplayTextSize];
    std::memcpy(before, DisplayText, DisplayTextSize);
    ParseEntry();
    double parsed = X;
    X = x;
    FUZZ_CHECK(std::memcmp(before, DisplayText, DisplayTextSize) == 0, "ParseEntry changed DisplayText");
    FUZZ_CHECK(parsed == x, "key %zu (%d): entry \"%s\" reads %.17g but X is %.17g", index, key, DisplayText,
               parsed, x);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetMachine();
  for (size_t i = 0; i < size; ++i) {
    KeyCode key = static_cast<KeyCode>(kFirstKey + data[i] % kKeyCount);
    PressKey(key);
    CheckInvariants(i, key);
  }
  return 0;
}
