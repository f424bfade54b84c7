// The four arithmetic keys and the range guard shared with the scientific keys' plain arithmetic.
#include <tallix/calc.h>

#include <cmath>
#include <limits>

#include "operations.h"

double KeepInRange(double result, double a, double b) {
  if (std::isfinite(result) || !std::isfinite(a) || !std::isfinite(b)) return result;
  ErrorId = 104;
  return std::copysign(std::numeric_limits<double>::max(), result);
}

void OpAdd() { Drop(KeepInRange(Y + X, Y, X)); }

void OpSubtract() { Drop(KeepInRange(Y - X, Y, X)); }

void OpMultiply() { Drop(KeepInRange(X * Y, X, Y)); }

void OpDivide() {
  if (X == 0.0) {
    ErrorId = 100;
    return;
  }
  Drop(KeepInRange(Y / X, Y, X));
}
