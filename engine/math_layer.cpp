// The math layer: detects the failures of the standard math functions from their arguments and results
// (errno and the floating-point status flags are not consulted) and reports them to MathErrorHook.
#include "math_layer.h"

#include <tallix/calc.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// Beyond these radian magnitudes the argument reduction of sin, cos and tan loses part, or all, of the
// argument's significance; 2^27 itself is still exact enough, 2^31 itself is a partial loss.
constexpr double kPartialLossBound = 134217728.0;   // 2^27
constexpr double kTotalLossBound = 2147483648.0;    // 2^31

double Report(MathErrorKind kind, const char* name, double arg1, double arg2, double defaultResult) {
  MathErrorRecord record{kind, name, arg1, arg2, defaultResult};
  MathErrorHook(&record);
  return record.retval;
}

template <typename F>
double Trigonometric(const char* name, F function, double r) {
  double magnitude = std::fabs(r);
  if (magnitude > kTotalLossBound) return Report(TLOSS, name, r, 0.0, 0.0);
  double value = function(r);
  if (magnitude > kPartialLossBound) return Report(PLOSS, name, r, 0.0, value);
  return value;
}

template <typename F>
double Logarithm(const char* name, F function, double x) {
  if (x < 0.0) return Report(DOMAIN, name, x, 0.0, -kLargest);
  if (x == 0.0) return Report(SING, name, x, 0.0, -kLargest);
  return function(x);
}

template <typename F>
double ArcSineOrCosine(const char* name, F function, double x) {
  if (std::fabs(x) > 1.0) return Report(DOMAIN, name, x, 0.0, 0.0);
  return function(x);
}

}  // namespace

double CheckedSqrt(double x) {
  // The √x key never gets here with a negative number; a caller that does gets a domain failure.
  if (x < 0.0) return Report(DOMAIN, "sqrt", x, 0.0, 0.0);
  return std::sqrt(x);
}

double CheckedPow(double x, double y) {
  // A NaN exponent is no integer either, so a negative base with it is a domain failure too.
  if (x < 0.0 && y != std::trunc(y)) return Report(DOMAIN, "pow", x, y, 0.0);
  if (x == 0.0 && y <= 0.0) return Report(DOMAIN, "pow", x, y, 0.0);
  double value = std::pow(x, y);
  if (std::isinf(value)) return Report(OVERFLOW, "pow", x, y, std::copysign(kLargest, value));
  return value;
}

double CheckedLog(double x) {
  return Logarithm("log", [](double v) { return std::log(v); }, x);
}

double CheckedLog10(double x) {
  return Logarithm("log10", [](double v) { return std::log10(v); }, x);
}

double CheckedExp(double x) {
  double value = std::exp(x);
  if (std::isinf(value)) return Report(OVERFLOW, "exp", x, 0.0, kLargest);
  return value;
}

double CheckedSin(double r) {
  return Trigonometric("sin", [](double v) { return std::sin(v); }, r);
}

double CheckedCos(double r) {
  return Trigonometric("cos", [](double v) { return std::cos(v); }, r);
}

double CheckedTan(double r) {
  return Trigonometric("tan", [](double v) { return std::tan(v); }, r);
}

double CheckedAsin(double x) {
  return ArcSineOrCosine("asin", [](double v) { return std::asin(v); }, x);
}

double CheckedAcos(double x) {
  return ArcSineOrCosine("acos", [](double v) { return std::acos(v); }, x);
}

double CheckedAtan(double x) { return std::atan(x); }

double CheckedSinh(double r) {
  double value = std::sinh(r);
  if (std::isinf(value)) return Report(OVERFLOW, "sinh", r, 0.0, std::copysign(kLargest, r));
  return value;
}
