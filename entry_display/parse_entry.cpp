// ParseEntry: reads DisplayText into X, as a decimal number in base 10 and as a saturating 32-bit
// integer in bases 16 and 2. It accepts exactly the entry grammar, so no "inf", "nan" or hex floats.
#include <tallix/calc.h>

#include <cstdlib>
#include <string>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal exponent beyond this already gives an infinity or zero for any mantissa of the buffer.
constexpr long kExponentCap = 100000;

double ReadDecimal(const char* p) {
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';

  // The validated digits go to strtod without a point, so the result does not depend on the locale.
  std::string digits;
  long exponent = 0;
  while (IsDigit(*p)) digits += *p++;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) {
      digits += *p++;
      --exponent;
    }
  }
  if (digits.empty()) return 0.0;

  if (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd') {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (*q == '+' || *q == '-') negativeExponent = *q++ == '-';
    // A marker without digits is ignored together with its sign.
    if (IsDigit(*q)) {
      long value = 0;
      while (IsDigit(*q)) {
        if (value < kExponentCap) value = value * 10 + (*q - '0');
        ++q;
      }
      exponent += negativeExponent ? -value : value;
    }
  }

  std::string text = negative ? "-" : "";
  text += digits;
  text += 'e';
  text += std::to_string(exponent);
  // strtod rounds correctly to the nearest double and gives infinities and denormals at the ends.
  return std::strtod(text.c_str(), nullptr);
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
    X = ReadDecimal(DisplayText);
  }
}
