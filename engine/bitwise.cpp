// The integer keys SHL, SHR, AND, OR, XOR and NOT, which work on the 16-bit view of the registers.
#include <tallix/calc.h>

#include "operations.h"

// The 16-bit result is read back as signed, so a set top bit gives a negative register value.
static double FromPattern(int pattern) {
  return static_cast<int16_t>(static_cast<uint16_t>(pattern));
}

void OpShiftLeft() { X = FromPattern(ToInt16(X) << 1); }

void OpShiftRight() { X = FromPattern(ToInt16(X) >> 1); }

void OpAnd() {
  int a = ToInt16(X);
  int b = ToInt16(Y);
  Drop(FromPattern(a & b));
}

void OpOr() {
  int a = ToInt16(X);
  int b = ToInt16(Y);
  Drop(FromPattern(a | b));
}

void OpXor() {
  int a = ToInt16(X);
  int b = ToInt16(Y);
  Drop(FromPattern(a ^ b));
}

void OpNot() { X = FromPattern(~ToInt16(X)); }
