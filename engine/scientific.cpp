// The scientific keys: factorial, rounding, powers and logarithms, percentages, roots, trigonometry,
// π and RAN#, with the angle conversions and the random generator they use.
#include <tallix/calc.h>

#include <cmath>

#include "math_layer.h"
#include "operations.h"

uint32_t RandomState = 1;

double ToRadians(double angle) {
  switch (AngleMode) {
    case 0: return (PiValue * (1.0 / 180.0)) * angle;
    case 2: return (PiValue * 0.005) * angle;
    default: return angle;
  }
}

double FromRadians(double r) {
  switch (AngleMode) {
    case 0: return (r / PiValue) * 180.0;
    case 2: return (r / PiValue) * 200.0;
    default: return r;
  }
}

double Factorial(double x) {
  double n = std::floor(x);
  double acc = 1.0;
  // Once the product is infinite nothing can change it; stopping there also ends the loop from 2^53
  // on, where n - 1.0 equals n.
  while (0.0 < n && !std::isinf(acc)) {
    acc = n * acc;
    n = n - 1.0;
  }
  return acc;
}

int16_t NextRandom() {
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int16_t>((RandomState >> 16) & 0x7FFF);
}

void OpFactorial() { X = KeepInRange(Factorial(X), X, 0.0); }

void OpAbs() { X = std::fabs(X); }

void OpInt() { X = std::floor(X); }

void OpRnd() {
  double f = std::floor(X);
  X = (X - f < 0.5) ? f : std::ceil(X);
}

void OpExp() { X = CheckedExp(X); }

void OpLn() { X = CheckedLog(X); }

void OpPow10() { X = CheckedPow(10.0, X); }

void OpLog10() { X = CheckedLog10(X); }

void OpPower() { X = CheckedPow(Y, X); }

void OpPercent() { X = KeepInRange((0.01 * Y) * X, Y, X); }

void OpReciprocal() {
  if (X == 0.0) {
    ErrorId = 100;
    return;
  }
  Drop(KeepInRange(1.0 / X, 1.0, X));
}

void OpDeltaPercent() {
  if (Y == 0.0) {
    ErrorId = 100;
    return;
  }
  X = KeepInRange(((X - Y) / Y) * 100.0, X, Y);
}

void OpPi() { Lift(PiValue); }

void OpSqrt() {
  if (X < 0.0) {
    ErrorId = 101;
    return;
  }
  X = CheckedSqrt(X);
}

void OpSquare() { X = KeepInRange(X * X, X, X); }

void OpSin() {
  double r = ToRadians(X);
  X = HypFlag == 1 ? CheckedSinh(r) : CheckedSin(r);
}

void OpAsin() { X = FromRadians(CheckedAsin(X)); }

void OpCos() { X = CheckedCos(ToRadians(X)); }

void OpAcos() { X = FromRadians(CheckedAcos(X)); }

void OpTan() { X = CheckedTan(ToRadians(X)); }

void OpAtan() { X = FromRadians(CheckedAtan(X)); }

void OpRandom() { Lift(NextRandom() * (1.0 / 32767.0)); }
