// Refresh and ParseEntry against their first, plainly right implementations (reference_*.cpp) on many
// random inputs: random doubles of every kind, doubles read from random decimal texts, and the exact
// ties at 16 digits where rounding half up and rounding to nearest part; random entry texts of every
// shape for ParseEntry in base 10. make test runs a bounded sample; for a long run:
//   TALLIX_EQUIVALENCE_VALUES=5000000 TALLIX_EQUIVALENCE_SEED=7 build/tests/calc/calc_unit_tests \
//       --gtest_filter='Equivalence*'
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calc_test_support.h"
#include "reference_parse_entry.h"
#include "reference_refresh.h"

namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// How many inputs of each kind, and the seed of the random generator.
int Values() { return FromEnvironment("TALLIX_EQUIVALENCE_VALUES", 40000); }
unsigned Seed() { return unsigned(FromEnvironment("TALLIX_EQUIVALENCE_SEED", 1)); }

class Equivalence : public CalcTest {
 protected:
  std::mt19937_64 random{Seed()};

  uint64_t Bits() { return random(); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  bool OneIn(int n) { return Uniform(1, n) == 1; }

  // Mostly the digits a key sets, now and then one that only a direct write gives.
  int16_t Digits() {
    static const int16_t kOdd[] = {-3, 12, 15, 16, 17, 20, 40, 59, 70};
    return OneIn(24) ? kOdd[Uniform(0, 8)] : int16_t(Uniform(0, 9));
  }

  // Refresh of v in the entry-active form and in Fix, Sci and Eng (now and then in hex and binary too)
  // gives the reference's text. Stops the test at the first difference.
  void CheckRefresh(double v) {
    struct State {
      int16_t base, entry, mode;
    };
    static const State kStates[] = {{10, 1, 0}, {10, 0, 0}, {10, 0, 1}, {10, 0, 2}, {16, 0, 0}, {2, 0, 0}};
    int states = OneIn(16) ? 6 : 4;
    for (int i = 0; i < states; ++i) {
      X = v;
      NumberBase = kStates[i].base;
      EntryActive = kStates[i].entry;
      DisplayMode = kStates[i].mode;
      DisplayDigits = Digits();
      std::string expected = ReferenceRefreshText();
      Refresh();
      ASSERT_EQ(std::string(DisplayText), expected)
          << "X = " << Hex(v) << " base " << NumberBase << " entry " << EntryActive << " mode " << DisplayMode
          << " digits " << DisplayDigits;
    }
  }

  void CheckParse(const std::string& text) {
    std::snprintf(DisplayText, DisplayTextSize, "%s", text.c_str());
    NumberBase = 10;
    double expected = ReferenceReadDecimal();
    X = 12345.0;
    ParseEntry();
    ASSERT_EQ(std::bit_cast<uint64_t>(X), std::bit_cast<uint64_t>(expected))
        << '"' << DisplayText << "\": " << Hex(X) << " instead of " << Hex(expected);
  }

  static std::string Hex(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
  }

  // A decimal text of 1 to 25 significant digits with an exponent mostly near zero, sometimes anywhere
  // a double reaches.
  std::string DecimalText() {
    std::string text = OneIn(2) ? "-" : "";
    int digits = Uniform(1, 25);
    for (int i = 0; i < digits; ++i) text += char('0' + Uniform(i == 0 ? 1 : 0, 9));
    int exponent = OneIn(8) ? Uniform(-345, 310) : Uniform(-25, 25);
    return text + "e" + std::to_string(exponent);
  }

  // An entry text: spaces, a sign, digits with or without a point, an exponent marker with or without a
  // sign and digits, and now and then rubbish, in the shapes typing, pasting and direct writes give.
  std::string EntryText() {
    static const char kMarkers[] = "EeDd";
    std::string text;
    if (OneIn(16)) text += OneIn(2) ? " " : "\t ";
    if (OneIn(4)) text += OneIn(3) ? "+" : "-";
    int whole = OneIn(6) ? Uniform(17, 45) : Uniform(0, 12);
    for (int i = 0; i < whole; ++i) text += char('0' + Uniform(0, 9));
    if (OneIn(2)) {
      text += '.';
      int fraction = OneIn(6) ? Uniform(10, 40) : Uniform(0, 9);
      for (int i = 0; i < fraction; ++i) text += char('0' + Uniform(0, 9));
    }
    if (OneIn(2)) {
      text += kMarkers[Uniform(0, 3)];
      if (OneIn(2)) text += OneIn(2) ? "-" : "+";
      int n = OneIn(10) ? Uniform(4, 9) : Uniform(0, 3);
      for (int i = 0; i < n; ++i) text += char('0' + Uniform(0, 9));
    }
    if (OneIn(10)) text += "x.5E3"[Uniform(0, 4)];
    return text.substr(0, DisplayTextSize - 1);
  }
};

TEST_F(Equivalence, RefreshOfRandomDoubles) {
  for (int i = 0; i < Values(); ++i) {
    CheckRefresh(std::bit_cast<double>(Bits()));
    if (HasFatalFailure()) return;
    // Magnitudes a calculator shows, some of them with few digits (1234.5, -0.25).
    double v = std::pow(10.0, std::uniform_real_distribution<double>(-12, 12)(random));
    if (OneIn(3)) v = std::round(v * 16) / 16;
    CheckRefresh(OneIn(2) ? -v : v);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Equivalence, RefreshOfDecimalTexts) {
  for (int i = 0; i < Values(); ++i) {
    CheckRefresh(std::strtod(DecimalText().c_str(), nullptr));
    if (HasFatalFailure()) return;
  }
}

// Every exact tie at 16 digits is m * 2^-k with m odd, k from 1 to 24 and m * 5^k of 17 digits; each is
// checked with its neighbours on either side.
TEST_F(Equivalence, RefreshOfTiesAtSixteenDigits) {
  for (int i = 0; i < Values(); ++i) {
    int k = Uniform(1, 24);
    double five = std::pow(5.0, k);
    auto low = uint64_t(std::ceil(1e16 / five)), high = uint64_t(std::floor(9.9999999999999999e16 / five));
    high = std::min(high, (uint64_t(1) << 53) - 1);
    if (low > high) continue;
    uint64_t m = std::uniform_int_distribution<uint64_t>(low, high)(random) | 1;
    if (m > high) m -= 2;
    double tie = std::ldexp(double(m), -k);
    if (OneIn(2)) tie = -tie;
    for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 2 * tie)}) {
      CheckRefresh(v);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(Equivalence, ParseEntryOfRandomTexts) {
  for (int i = 0; i < Values(); ++i) {
    CheckParse(EntryText());
    if (HasFatalFailure()) return;
    CheckParse(DecimalText());
    if (HasFatalFailure()) return;
  }
}

// The texts Refresh itself writes, and doubles written with 15 to 25 digits (which lands next to the
// half-way points between doubles), read back.
TEST_F(Equivalence, ParseEntryOfFormattedDoubles) {
  for (int i = 0; i < Values(); ++i) {
    double v = std::bit_cast<double>(Bits());
    if (!std::isfinite(v)) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", Uniform(14, 24), v);
    CheckParse(text);
    if (HasFatalFailure()) return;
    X = v;
    EntryActive = 1;
    Refresh();
    EntryActive = 0;
    CheckParse(DisplayText);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
