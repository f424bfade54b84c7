// The machine state (registers, flags, DisplayText), the stack movements, ToInt16 and InitEngine.
#include <tallix/calc.h>

#include <cmath>
#include <cstring>

double X = 0.0, Y = 0.0, Z = 0.0, T = 0.0;

int16_t ShiftFlag = 0;
int16_t HypFlag = 0;
int16_t AngleMode = 0;
int16_t NumberBase = 10;
int16_t DisplayMode = 0;
int16_t DisplayDigits = 4;
int16_t DigitPrompt = 0;
int16_t EntryActive = 0;
int16_t ErrorId = 0;

double PiValue = 0.0;

char DisplayText[DisplayTextSize] = "";

void Lift(double value) {
  T = Z;
  Z = Y;
  Y = X;
  X = value;
}

void Drop(double result) {
  X = result;
  Y = Z;
  Z = T;
}

void RollDown() {
  double oldX = X;
  X = Y;
  Y = Z;
  Z = T;
  T = oldX;
}

void RollUp() {
  double oldT = T;
  T = Z;
  Z = Y;
  Y = X;
  X = oldT;
}

void SwapXY() {
  double oldX = X;
  X = Y;
  Y = oldX;
}

int16_t ToInt16(double x) {
  if (x > 32767.0 || std::isnan(x)) return 32767;
  if (x < -32768.0) return -32768;
  // A conversion to an integer truncates toward zero whatever the rounding mode.
  return static_cast<int16_t>(x);
}

void InitEngine() {
  EntryActive = 0;
  ErrorId = 0;
  std::strcpy(DisplayText, "0.");
  PiValue = 2.0 * std::acos(0.0);
}
