// The reference Refresh of the equivalence tests: slow and plainly right.
#ifndef TALLIX_TESTS_CALC_REFERENCE_REFRESH_H
#define TALLIX_TESTS_CALC_REFERENCE_REFRESH_H

#include <string>

// The text Refresh stores in DisplayText for the machine state as it is, worked out from the double's
// exact decimal expansion. Changes nothing.
std::string ReferenceRefreshText();

#endif  // TALLIX_TESTS_CALC_REFERENCE_REFRESH_H
