// A plain ParseEntry of base 10, which hands the validated digits to strtod as a text of its own: the
// reference the engine's own reading is checked against.
#include "reference_parse_entry.h"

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

}  // namespace

double ReferenceReadDecimal() { return ReadDecimal(DisplayText); }
