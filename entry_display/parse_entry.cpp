// ParseEntry: reads DisplayText into X, as a decimal number in base 10 and as a saturating 32-bit
// integer in bases 16 and 2. It accepts exactly the entry grammar, so no "inf", "nan" or hex floats.
#include <tallix/calc.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal exponent beyond this already gives an infinity or zero for any mantissa of the buffer.
constexpr long kExponentCap = 100000;

// The normalised text [text, text + n) as a double; `digits` of them before its "e", whose exponent
// is `exponent`. Where the library has from_chars for doubles (a correctly rounded conversion much
// faster than strtod) it is used; elsewhere strtod, which rounds the same.
double Convert(const char* text, int n, int digits, long exponent) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  std::from_chars_result read = std::from_chars(text, text + n, value);
  if (read.ec != std::errc::result_out_of_range) return value;
  // Out of range: an infinity when the first nonzero digit stands left of the point, else zero.
  const char* digit = text + (text[0] == '-');
  int leadingZeros = 0;
  while (leadingZeros < digits && digit[leadingZeros] == '0') ++leadingZeros;
  bool huge = digits - leadingZeros + exponent > 0;
  value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  return text[0] == '-' ? -value : value;
#else
  (void)n, (void)digits, (void)exponent;
  return std::strtod(text, nullptr);   // the text ends in its exponent's digits and then a NUL
#endif
}

// Reads the entry grammar from [p, end) (it stops at a NUL before end) into a normalised text, the
// digits without the point followed by "e" and the exponent, and converts that: the result does not
// depend on the locale, and it is correctly rounded to the nearest double, with infinities and
// denormals at the ends.
double ReadDecimal(const char* p, const char* end) {
  auto at = [&](const char* q) { return q < end ? *q : '\0'; };
  while (IsSpace(at(p))) ++p;
  bool negative = false;
  if (at(p) == '+' || at(p) == '-') negative = *p++ == '-';

  char text[DisplayTextSize + 24];
  int n = 0;
  if (negative) text[n++] = '-';
  const int first = n;
  long exponent = 0;
  while (IsDigit(at(p))) text[n++] = *p++;
  if (at(p) == '.') {
    ++p;
    while (IsDigit(at(p))) {
      text[n++] = *p++;
      --exponent;
    }
  }
  const int digits = n - first;
  if (digits == 0) return 0.0;

  char marker = at(p);
  if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (at(q) == '+' || at(q) == '-') negativeExponent = *q++ == '-';
    // A marker without digits is ignored together with its sign.
    if (IsDigit(at(q))) {
      long value = 0;
      while (IsDigit(at(q))) {
        if (value < kExponentCap) value = value * 10 + (*q - '0');
        ++q;
      }
      exponent += negativeExponent ? -value : value;
    }
  }
  text[n++] = 'e';
  n = int(std::to_chars(text + n, text + sizeof text - 1, exponent).ptr - text);
  text[n] = '\0';
  return Convert(text, n, digits, exponent);
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

double ReadInteger(const char* p, int base) {
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;

  constexpr long long kLargest = 2147483647;
  long long magnitude = 0;
  for (int v = DigitValue(*p); v < base; v = DigitValue(*++p)) {
    magnitude = magnitude * base + v;
    // Saturates, so the negative end is -2147483647 as well.
    if (magnitude > kLargest) magnitude = kLargest + 1;
  }
  if (magnitude > kLargest) magnitude = kLargest;
  return static_cast<double>(negative ? -magnitude : magnitude);
}

}  // namespace

void ParseEntry() {
  if (NumberBase == 16 || NumberBase == 2) {
    X = ReadInteger(DisplayText, NumberBase);
  } else {
    X = ReadDecimal(DisplayText, DisplayText + DisplayTextSize);
  }
}
