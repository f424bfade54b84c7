// Test support for tallix_calc: a fixture that puts the whole machine back to its start state, and key
// sequences written as names ("3 ENTER 4 +", "f SIN" or "ASIN").
#ifndef TALLIX_TESTS_CALC_SUPPORT_H
#define TALLIX_TESTS_CALC_SUPPORT_H

#include <gtest/gtest.h>
#include <tallix/calc.h>

#include <vector>

#include "machine_reset.h"

// The KeyCodes of a sequence. Names are the unshifted key labels in ASCII (ENTER, CHS, BS for the
// left arrow, EEX, "/" ...); a second function's own name (ASIN, SHL, FIX ...) stands for "f" and its
// key; "#NNN" is a raw KeyCode; any other word of digits, A to F and points is typed character by character.
std::vector<KeyCode> Keys(const char* sequence);

// Presses every key of the sequence through PressKey.
void Press(const char* sequence);

void SetStack(double x, double y, double z, double t);

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

#endif  // TALLIX_TESTS_CALC_SUPPORT_H
