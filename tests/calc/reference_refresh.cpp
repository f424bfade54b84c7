// A plain Refresh, which takes every display digit from the double's exact decimal expansion (800
// digits through to_chars): the reference the engine's own Refresh is checked against.
#include "reference_refresh.h"

#include <tallix/calc.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A value as the forms see it: a sign, a digit string and the decimal exponent of its first digit.
// A value that is not finite carries its mark ("1#INF", ...) in place of digits, with exponent 0.
struct Decimal {
  bool negative = false;
  bool mark = false;
  std::string digits;
  int exponent = 0;
};

constexpr int kSignificantDigits = 16;

const char* MarkOf(double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
  constexpr uint64_t kQuietBit = 0x0008000000000000ull;
  if (fraction == 0) return "1#INF";
  // The processor's default NaN: sign set, only the quiet bit of the fraction set.
  if (std::signbit(v) && fraction == kQuietBit) return "1#IND";
  if (fraction & kQuietBit) return "1#QNAN";
  return "1#SNAN";
}

// Adds one unit in the last place of digits; a carry out of the first digit makes it "1" one decade up.
void IncrementLast(std::string& digits, int& exponent) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  ++exponent;
}

// The value reduced to 16 significant digits, half up, trailing zeros dropped ("0" for zero).
Decimal ToDecimal(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  if (!std::isfinite(v)) {
    d.mark = true;
    d.digits = MarkOf(v);
    return d;
  }
  if (v == 0.0) {
    d.negative = false;
    d.digits = "0";
    return d;
  }
  // to_chars with a precision prints the exact decimal expansion, and no double has more than 767
  // significant digits, so at this precision the seventeenth digit and all behind it are exact: half up
  // needs only that digit. (printf gives the same digits, some fifty times slower.)
  char exact[840];
  std::to_chars_result printed =
      std::to_chars(exact, exact + sizeof exact - 1, std::fabs(v), std::chars_format::scientific, 800);
  *printed.ptr = '\0';
  const char* e = std::strchr(exact, 'e');
  d.exponent = std::atoi(e + 1);
  std::string all;
  all += exact[0];
  all.append(exact + 2, static_cast<size_t>(e - (exact + 2)));
  d.digits = all.substr(0, kSignificantDigits);
  if (all[kSignificantDigits] >= '5') IncrementLast(d.digits, d.exponent);
  size_t last = d.digits.find_last_not_of('0');
  d.digits.erase(last + 1);
  return d;
}

// Keeps the first `count` significant digits (none when count <= 0), padded with '0' past the end of
// the digit string; the first digit left out rounds half up.
Decimal KeepDigits(const Decimal& d, int count) {
  Decimal r = d;
  if (count < 0) {
    r.digits.clear();
    return r;
  }
  size_t n = static_cast<size_t>(count);
  char next = n < d.digits.size() ? d.digits[n] : '0';
  r.digits = d.digits.substr(0, n);
  r.digits.resize(n, '0');
  if (next >= '5') IncrementLast(r.digits, r.exponent);
  return r;
}

// The mark of a value that is not finite: its first character before the point, the rest after it,
// cut or padded to `decimals` without rounding.
std::string MarkText(const Decimal& d, int decimals) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (decimals > 0) {
    std::string rest = d.digits.substr(1);
    rest.resize(static_cast<size_t>(decimals), '0');
    out += '.';
    out += rest;
  }
  return out;
}

std::string FixedForm(double v, int decimals) {
  Decimal d = ToDecimal(v);
  if (d.mark) return MarkText(d, decimals);
  Decimal r = KeepDigits(d, d.exponent + 1 + decimals);
  auto digitAt = [&r](int position) {
    long i = static_cast<long>(r.exponent) - position;
    return i >= 0 && i < static_cast<long>(r.digits.size()) ? r.digits[static_cast<size_t>(i)] : '0';
  };
  // The sign stays even when the value rounds to zero: -0.00001 shows "-0.0000".
  std::string out = r.negative ? "-" : "";
  for (int position = std::max(r.exponent, 0); position >= 0; --position) out += digitAt(position);
  if (decimals > 0) {
    out += '.';
    for (int position = -1; position >= -decimals; --position) out += digitAt(position);
  }
  return out;
}

std::string ExponentForm(double v, int decimals) {
  Decimal d = ToDecimal(v);
  std::string out;
  int exponent = 0;
  if (d.mark) {
    out = MarkText(d, decimals);
  } else {
    Decimal r = KeepDigits(d, decimals + 1);
    exponent = r.exponent;
    out = r.negative ? "-" : "";
    out += r.digits[0];
    if (decimals > 0) {
      out += '.';
      out.append(r.digits, 1, static_cast<size_t>(decimals));
    }
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

// The exponent form with two more decimals, its exponent lowered to a multiple of three by moving the
// point right, and the decimals then cut (not rounded) to `decimals`.
std::string EngForm(double v, int decimals) {
  std::string mantissa = ExponentForm(v, decimals + 2);
  int e = std::atoi(mantissa.c_str() + mantissa.size() - 4);
  mantissa.erase(mantissa.rfind('E'));
  int r = e % 3;
  if (r < 0) r += 3;
  int shown = e - r;
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "%c%.3d", shown < 0 ? '-' : '+', std::abs(shown));
  size_t point = mantissa.find('.');
  for (int i = 0; i < r; ++i) std::swap(mantissa[point + i], mantissa[point + i + 1]);
  mantissa.resize(point + static_cast<size_t>(r) + 1 + static_cast<size_t>(decimals));
  return mantissa + "E" + exponentText;
}

std::string HexForm(double v) {
  char text[8];
  std::snprintf(text, sizeof text, "%.4X", static_cast<unsigned>(static_cast<uint16_t>(ToInt16(v))));
  return text;
}

std::string BinaryForm(double v) {
  unsigned pattern = static_cast<uint16_t>(ToInt16(v));
  std::string text(16, '0');
  for (int bit = 0; bit < 16; ++bit) {
    if (pattern & (1u << bit)) text[15 - bit] = '1';
  }
  return text;
}

std::string DecimalForm() {
  // Keys only ever set 0 to 9; anything else written directly is bounded so the text stays small.
  int digits = std::clamp<int>(DisplayDigits, 0, DisplayTextSize - 1);
  if (EntryActive) {
    std::string fixed = FixedForm(X, 9);
    // From about 1E49 the fixed text cannot fit the display; the exponent form always does.
    return fixed.size() < DisplayTextSize ? fixed : ExponentForm(X, 9);
  }
  switch (DisplayMode) {
    case 1: return ExponentForm(X, digits);
    case 2: return EngForm(X, digits);
    default:
      // The bounds are not alike: 999999999 itself is fixed, -999999999 itself is not.
      if (X > -999999999.0 && X <= 999999999.0) return FixedForm(X, digits);
      return ExponentForm(X, digits);
  }
}

}  // namespace

std::string ReferenceRefreshText() {
  std::string text = NumberBase == 16 ? HexForm(X) : NumberBase == 2 ? BinaryForm(X) : DecimalForm();
  return text.substr(0, static_cast<size_t>(DisplayTextSize - 1));
}
