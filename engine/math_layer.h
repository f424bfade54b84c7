// The checked math functions: the standard functions the scientific keys call, whose failures go to
// MathErrorHook. On a failure each returns the record's result as the hook left it, else the library's.
#ifndef TALLIX_ENGINE_MATH_LAYER_H
#define TALLIX_ENGINE_MATH_LAYER_H

double CheckedSqrt(double x);
double CheckedPow(double x, double y);
double CheckedLog(double x);
double CheckedLog10(double x);
double CheckedExp(double x);
double CheckedSin(double r);
double CheckedCos(double r);
double CheckedTan(double r);
double CheckedAsin(double x);
double CheckedAcos(double x);
double CheckedAtan(double x);
double CheckedSinh(double r);

#endif  // TALLIX_ENGINE_MATH_LAYER_H
