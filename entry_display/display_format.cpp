// Refresh: formats X into DisplayText in the hexadecimal, binary, entry-active, Fix, Sci and Eng forms.
// Every decimal form starts from X rounded half up to 16 significant digits, and then rounds those
// digits again (half up) to what it shows. Texts are built in fixed buffers: a key press allocates nothing.
#include <tallix/calc.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kSignificantDigits = 16;

// A text being built. It counts every character put, and keeps the first kCapacity of them: the forms
// that can grow long (Fix of a huge value while typing) are only measured, never shown whole.
struct Text {
  static constexpr int kCapacity = 128;
  char data[kCapacity];
  int length = 0;

  void put(char c) {
    if (length < kCapacity) data[length] = c;
    ++length;
  }
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
};

// A value as the forms see it: a sign, significant digits and the decimal exponent of the first digit.
// Digits past `count` are zeros (up to `length` of them in all, where that matters). A value that is not
// finite carries its mark ("1#INF", ...) in place of digits, with exponent 0.
struct Decimal {
  bool negative = false;
  bool mark = false;
  char digits[kSignificantDigits + 1] = {};
  int count = 0;
  int exponent = 0;
  char digit(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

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

#if defined(__wasm__) || defined(TALLIX_EXACT_ROUNDING)

// On WebAssembly, to_chars with a precision brings some 100 KB of tables into the page. A double has an
// exact decimal expansion, and the first 17 of its digits round it half up to 16: a few hundred bytes
// of code, at the cost of a longer multiplication for the values of extreme magnitude.

// A whole number in limbs of nine decimal digits, least significant first. m * 2^q (q up to 971) has at
// most 309 digits, m * 5^-q (q down to -1074) at most 767.
struct Digits {
  static constexpr uint32_t kBase = 1000000000;
  uint32_t limbs[86];
  int count = 0;

  explicit Digits(uint64_t n) {
    for (; n; n /= kBase) limbs[count++] = uint32_t(n % kBase);
  }
  // Multiplies by f (below 2^32): each limb times f plus the carry stays below 2^63.
  void multiply(uint32_t f) {
    uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
      uint64_t product = uint64_t(limbs[i]) * f + carry;
      limbs[i] = uint32_t(product % kBase);
      carry = product / kBase;
    }
    for (; carry; carry /= kBase) limbs[count++] = uint32_t(carry % kBase);
  }
};

Decimal KeepDigits(const Decimal& d, int count);

// d's digits and exponent: the magnitude (finite, nonzero) rounded half up to 16 significant digits.
void RoundExactly(double magnitude, Decimal& d) {
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  int biased = int(bits >> 52 & 0x7FF);
  uint64_t m = bits & 0x000FFFFFFFFFFFFFull;
  int q = -1074;   // subnormal
  if (biased != 0) m |= 1ull << 52, q = biased - 1075;
  // The value is m * 2^q; for q < 0 that is m * 5^-q, a whole number, times 10^q.
  Digits n(m);
  for (int left = q; left > 0; left -= 31) n.multiply(1u << std::min(left, 31));
  constexpr uint32_t kFiveTo13 = 1220703125;
  int fives = -q;
  for (; fives >= 13; fives -= 13) n.multiply(kFiveTo13);
  uint32_t rest = 1;
  for (; fives > 0; --fives) rest *= 5;
  n.multiply(rest);

  // The first 17 digits, zeros past the last.
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, n.limbs[n.count - 1]).ptr;
  int total = int(end - text) + 9 * (n.count - 1);
  for (int i = n.count - 2; i >= 0 && end - text < kSignificantDigits + 1; --i) {
    for (uint32_t place = Digits::kBase / 10; place; place /= 10) *end++ = char('0' + n.limbs[i] / place % 10);
  }
  Decimal exact;
  exact.count = std::min(int(end - text), kSignificantDigits + 1);
  std::memcpy(exact.digits, text, size_t(exact.count));
  exact.exponent = total - 1 + std::min(q, 0);
  Decimal rounded = KeepDigits(exact, kSignificantDigits);
  d.count = rounded.count;
  d.exponent = rounded.exponent;
  std::memcpy(d.digits, rounded.digits, sizeof d.digits);
}

#else

constexpr uint64_t kTenTo16 = 10000000000000000ull;

// Sets d to the decimal digits of n (no more than 17 of them).
void SetDigits(Decimal& d, uint64_t n) {
  char text[24];
  d.count = int(std::to_chars(text, text + sizeof text, n).ptr - text);
  std::memcpy(d.digits, text, size_t(std::min(d.count, kSignificantDigits)));
}

// When |v| lies exactly half-way between two 16-digit decimals, the 16-digit decimal above it (which
// half up gives and round-to-nearest-even may not): true with d's digits and exponent set. A double
// m * 2^q (m odd) has the exact decimal expansion of m * 5^-q when q < 0, and that is a tie at 16 digits
// only when it has exactly 17 digits (its last digit is then a 5), which takes q from -24 to -1.
bool HalfUpOfTie(double v, Decimal& d) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  int biased = int(bits >> 52 & 0x7FF);
  if (biased == 0) return false;   // subnormal: q is -1074
  uint64_t m = (bits & 0x000FFFFFFFFFFFFFull) | (1ull << 52);
  int q = biased - 1075;
  int zeros = std::countr_zero(m);
  m >>= zeros, q += zeros;
  if (q < -24 || q > -1) return false;
  uint64_t five = 1;
  for (int i = 0; i < -q; ++i) five *= 5;   // at most 5^24, below 2^56
  // 10^16 <= m * 5^-q < 10^17, tested without forming a product that could overflow.
  if (m < (kTenTo16 + five - 1) / five || m > (10 * kTenTo16 - 1) / five) return false;
  uint64_t rounded = m * five / 10 + 1;
  d.exponent = kSignificantDigits + q;
  if (rounded == kTenTo16) rounded = 1, ++d.exponent;
  SetDigits(d, rounded);
  return true;
}

#endif

// The value rounded half up to 16 significant digits, trailing zeros dropped ("0" for zero). Natively
// to_chars rounds the exact value correctly to the nearest, which is half up everywhere but at exact ties.
Decimal ToDecimal(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  if (!std::isfinite(v)) {
    const char* mark = MarkOf(v);
    d.mark = true;
    d.count = int(std::strlen(mark));
    std::memcpy(d.digits, mark, size_t(d.count));
    return d;
  }
  if (v == 0.0) {
    d.negative = false;
    d.digits[0] = '0';
    d.count = 1;
    return d;
  }
  double magnitude = std::fabs(v);
#if defined(__wasm__) || defined(TALLIX_EXACT_ROUNDING)
  RoundExactly(magnitude, d);
#else
  if (!HalfUpOfTie(magnitude, d)) {
    // "d.ddddddddddddddde+XX": 16 digits, then the exponent.
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                              kSignificantDigits - 1).ptr;
    d.digits[0] = text[0];
    std::memcpy(d.digits + 1, text + 2, kSignificantDigits - 1);
    d.count = kSignificantDigits;
    const char* e = text + 2 + (kSignificantDigits - 1) + 1;
    bool negativeExponent = *e == '-';
    int exponent = 0;
    for (const char* p = e + 1; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    d.exponent = negativeExponent ? -exponent : exponent;
  }
#endif
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// Keeps the first `count` significant digits (none when count <= 0; zeros past the end of d's digits);
// the first digit left out rounds half up, and a carry out of the first digit makes it "1" one decade up.
Decimal KeepDigits(const Decimal& d, int count) {
  Decimal r = d;
  if (count < 0) {
    r.count = 0;
    return r;
  }
  char next = d.digit(count);
  r.count = std::min(count, d.count);
  if (next < '5') return r;
  // A digit to round on lies within d's digits, so all `count` kept digits are d's own.
  for (int i = r.count; i-- > 0;) {
    if (r.digits[i] != '9') {
      ++r.digits[i];
      return r;
    }
    r.digits[i] = '0';
  }
  r.digits[0] = '1';
  r.count = 1;
  ++r.exponent;
  return r;
}

// The mark of a value that is not finite: its first character before the point, the rest after it,
// cut or padded to `decimals` without rounding.
void MarkText(Text& out, const Decimal& d, int decimals) {
  if (d.negative) out.put('-');
  out.put(d.digits[0]);
  if (decimals > 0) {
    out.put('.');
    for (int i = 1; i <= decimals; ++i) out.put(i < d.count ? d.digits[i] : '0');
  }
}

void FixedForm(Text& out, double v, int decimals) {
  Decimal d = ToDecimal(v);
  if (d.mark) return MarkText(out, d, decimals);
  Decimal r = KeepDigits(d, d.exponent + 1 + decimals);
  auto digitAt = [&r](int position) { return r.digit(r.exponent - position); };
  // The sign stays even when the value rounds to zero: -0.00001 shows "-0.0000".
  if (r.negative) out.put('-');
  for (int position = std::max(r.exponent, 0); position >= 0; --position) out.put(digitAt(position));
  if (decimals > 0) {
    out.put('.');
    for (int position = -1; position >= -decimals; --position) out.put(digitAt(position));
  }
}

// "E", the exponent's sign and at least three of its digits.
void ExponentText(Text& out, int exponent) {
  out.put('E');
  out.put(exponent < 0 ? '-' : '+');
  char digits[8];
  int n = int(std::to_chars(digits, digits + sizeof digits, std::abs(exponent)).ptr - digits);
  for (int i = n; i < 3; ++i) out.put('0');
  out.put(digits, n);
}

// The mantissa of the exponent form, and its exponent (0 for a mark).
int Mantissa(Text& out, double v, int decimals) {
  Decimal d = ToDecimal(v);
  if (d.mark) {
    MarkText(out, d, decimals);
    return 0;
  }
  Decimal r = KeepDigits(d, decimals + 1);
  if (r.negative) out.put('-');
  out.put(r.digit(0));
  if (decimals > 0) {
    out.put('.');
    for (int i = 1; i <= decimals; ++i) out.put(r.digit(i));
  }
  return r.exponent;
}

void ExponentForm(Text& out, double v, int decimals) {
  int exponent = Mantissa(out, v, decimals);
  ExponentText(out, exponent);
}

// The exponent form with two more decimals, its exponent lowered to a multiple of three by moving the
// point right, and the decimals then cut (not rounded) to `decimals`.
void EngForm(Text& out, double v, int decimals) {
  Text mantissa;
  int e = Mantissa(mantissa, v, decimals + 2);
  int r = e % 3;
  if (r < 0) r += 3;
  int point = int(std::find(mantissa.data, mantissa.data + mantissa.length, '.') - mantissa.data);
  for (int i = 0; i < r; ++i) std::swap(mantissa.data[point + i], mantissa.data[point + i + 1]);
  out.put(mantissa.data, point + r + 1 + decimals);
  ExponentText(out, e - r);
}

void HexForm(Text& out, double v) {
  unsigned pattern = static_cast<uint16_t>(ToInt16(v));
  for (int shift = 12; shift >= 0; shift -= 4) out.put("0123456789ABCDEF"[pattern >> shift & 0xF]);
}

void BinaryForm(Text& out, double v) {
  unsigned pattern = static_cast<uint16_t>(ToInt16(v));
  for (int bit = 15; bit >= 0; --bit) out.put(pattern & (1u << bit) ? '1' : '0');
}

void DecimalForm(Text& out) {
  // Keys only ever set 0 to 9; anything else written directly is bounded so the text stays small.
  int digits = std::clamp<int>(DisplayDigits, 0, DisplayTextSize - 1);
  if (EntryActive) {
    FixedForm(out, X, 9);
    // From about 1E49 the fixed text cannot fit the display; the exponent form always does.
    if (out.length < DisplayTextSize) return;
    out.length = 0;
    return ExponentForm(out, X, 9);
  }
  switch (DisplayMode) {
    case 1: return ExponentForm(out, X, digits);
    case 2: return EngForm(out, X, digits);
    default:
      // The bounds are not alike: 999999999 itself is fixed, -999999999 itself is not.
      if (X > -999999999.0 && X <= 999999999.0) return FixedForm(out, X, digits);
      return ExponentForm(out, X, digits);
  }
}

}  // namespace

void Refresh() {
  Text text;
  if (NumberBase == 16) {
    HexForm(text, X);
  } else if (NumberBase == 2) {
    BinaryForm(text, X);
  } else {
    DecimalForm(text);
  }
  int length = std::min(text.length, DisplayTextSize - 1);
  std::memcpy(DisplayText, text.data, size_t(length));
  DisplayText[length] = '\0';
}
