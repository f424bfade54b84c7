// Benchmarks of the calculator core on the paths a key press takes: Refresh in every display form,
// whole PressKey calls from a known state, and ParseEntry of typical entry texts in each base.
#include <benchmark/benchmark.h>
#include <tallix/calc.h>

#include "machine_reset.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// A copy of the whole machine. Restoring it costs a few nanoseconds (see BM_RestoreState), so the key
// benchmarks restore it inside the timed loop instead of pausing the timer, which costs far more.
struct Snapshot {
  double x, y, z, t;
  int16_t shift, hyp, angle, base, mode, digits, prompt, entry, error;
  uint32_t random;
  char text[DisplayTextSize];

  static Snapshot Take() {
    Snapshot s{X, Y, Z, T, ShiftFlag, HypFlag, AngleMode, NumberBase, DisplayMode, DisplayDigits,
               DigitPrompt, EntryActive, ErrorId, RandomState, {}};
    std::memcpy(s.text, DisplayText, DisplayTextSize);
    return s;
  }

  void Restore() const {
    X = x;
    Y = y;
    Z = z;
    T = t;
    ShiftFlag = shift;
    HypFlag = hyp;
    AngleMode = angle;
    NumberBase = base;
    DisplayMode = mode;
    DisplayDigits = digits;
    DigitPrompt = prompt;
    EntryActive = entry;
    ErrorId = error;
    RandomState = random;
    std::memcpy(DisplayText, text, DisplayTextSize);
  }
};

// ---- Refresh -------------------------------------------------------------------------------------------

enum Form { kFix4, kFix9, kSci, kEng, kHex, kBinary };

void SetForm(Form form) {
  ResetMachine();
  switch (form) {
    case kFix4: break;
    case kFix9: DisplayDigits = 9; break;
    case kSci: DisplayMode = 1; break;
    case kEng: DisplayMode = 2; break;
    case kHex: NumberBase = 16; break;
    case kBinary: NumberBase = 2; break;
  }
}

void BM_Refresh(benchmark::State& state, Form form, double value) {
  SetForm(form);
  for (auto _ : state) {
    // No DoNotOptimize(X) here: with g++ 12 and this Google Benchmark its register alternative left
    // X at 0 in the timed loop. Refresh is an outside call that reads X, so the store stays anyway.
    X = value;
    Refresh();
    benchmark::ClobberMemory();
  }
  // The text in the report shows which form was measured.
  state.SetLabel(DisplayText);
}

// Zero, a short decimal, a full-precision value, a large and a tiny magnitude, and a negative integer.
#define REFRESH_VALUES(name, form)                                   \
  BENCHMARK_CAPTURE(BM_Refresh, name##_zero, form, 0.0);             \
  BENCHMARK_CAPTURE(BM_Refresh, name##_1234_5, form, 1234.5);        \
  BENCHMARK_CAPTURE(BM_Refresh, name##_pi, form, 3.141592653589793); \
  BENCHMARK_CAPTURE(BM_Refresh, name##_6e23, form, 6.02214076e23);   \
  BENCHMARK_CAPTURE(BM_Refresh, name##_1e_300, form, 1e-300);        \
  BENCHMARK_CAPTURE(BM_Refresh, name##_minus_4242, form, -4242.0)

REFRESH_VALUES(fix4, kFix4);
REFRESH_VALUES(fix9, kFix9);
REFRESH_VALUES(sci4, kSci);
REFRESH_VALUES(eng4, kEng);
REFRESH_VALUES(hex, kHex);
REFRESH_VALUES(binary, kBinary);

// ---- Whole key presses ---------------------------------------------------------------------------------

// Presses `prepare` from the reset state, then times `keys` pressed from that state again and again.
void BM_Keys(benchmark::State& state, std::initializer_list<KeyCode> prepare,
             std::initializer_list<KeyCode> keys) {
  ResetMachine();
  for (KeyCode key : prepare) PressKey(key);
  const Snapshot start = Snapshot::Take();
  for (auto _ : state) {
    start.Restore();
    for (KeyCode key : keys) PressKey(key);
    benchmark::ClobberMemory();
  }
  state.SetLabel(DisplayText);
}

void BM_RestoreState(benchmark::State& state) {
  ResetMachine();
  const Snapshot start = Snapshot::Take();
  for (auto _ : state) {
    start.Restore();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreState);

// Key codes: 3 = 117, 4 = 124, 5 = 125, 2 = 116, ENTER 104, + 105, SIN 129, f 100, 1/x 121, HEX 111.
BENCHMARK_CAPTURE(BM_Keys, digit_starts_entry, {}, {125});
BENCHMARK_CAPTURE(BM_Keys, digit_into_entry, {115, 116, 117}, {124});
BENCHMARK_CAPTURE(BM_Keys, add_after_entry, {117, 104, 124}, {105});
BENCHMARK_CAPTURE(BM_Keys, sin_of_30_deg, {117, 106}, {129});
BENCHMARK_CAPTURE(BM_Keys, asin_of_0_5, {106, 107, 125}, {100, 129});
BENCHMARK_CAPTURE(BM_Keys, enter_pi, {}, {100, 122});
BENCHMARK_CAPTURE(BM_Keys, reciprocal_of_0_error, {}, {121});
BENCHMARK_CAPTURE(BM_Keys, key_clears_error, {121}, {105});
BENCHMARK_CAPTURE(BM_Keys, add_in_hex, {111, 153, 104, 115}, {105});

// ---- ParseEntry ----------------------------------------------------------------------------------------

void BM_ParseEntry(benchmark::State& state, int16_t base, const char* text) {
  ResetMachine();
  NumberBase = base;
  std::strcpy(DisplayText, text);
  for (auto _ : state) {
    ParseEntry();
    benchmark::ClobberMemory();
  }
  char value[32];
  std::snprintf(value, sizeof value, "%.17g", X);
  state.SetLabel(value);
}

BENCHMARK_CAPTURE(BM_ParseEntry, dec_digit, 10, "7");
BENCHMARK_CAPTURE(BM_ParseEntry, dec_point, 10, "3.14159");
BENCHMARK_CAPTURE(BM_ParseEntry, dec_twelve_digits, 10, "123456789012");
BENCHMARK_CAPTURE(BM_ParseEntry, dec_exponent, 10, "-1.5E-12");
BENCHMARK_CAPTURE(BM_ParseEntry, dec_entry_active_form, 10, "6.022140760E+023");
BENCHMARK_CAPTURE(BM_ParseEntry, hex_four_digits, 16, "7FFF");
BENCHMARK_CAPTURE(BM_ParseEntry, hex_negative, 16, "-1F");
BENCHMARK_CAPTURE(BM_ParseEntry, bin_sixteen_digits, 2, "1010101010101010");

}  // namespace
