// The calculator's start state for tests, benchmarks and fuzz targets, which all run many calculations in
// one process and need each to begin where the program begins.
#ifndef TALLIX_TESTS_MACHINE_RESET_H
#define TALLIX_TESTS_MACHINE_RESET_H

#include <tallix/calc.h>

// Every global at its start value, RandomState 1, then InitEngine and the start-up key 103, as the
// program does when its window opens: X = 0 and DisplayText "0.0000".
inline void ResetMachine() {
  X = Y = Z = T = 0.0;
  ShiftFlag = 0;
  HypFlag = 0;
  AngleMode = 0;
  NumberBase = 10;
  DisplayMode = 0;
  DisplayDigits = 4;
  DigitPrompt = 0;
  EntryActive = 0;
  ErrorId = 0;
  PiValue = 0.0;
  DisplayText[0] = '\0';
  RandomState = 1;
  InitEngine();
  PressKey(103);
}

#endif  // TALLIX_TESTS_MACHINE_RESET_H
