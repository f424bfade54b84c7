// The annunciator text of the display panel's right side ("hyp rad H f"), built from the engine's flags.
#ifndef TALLIX_SHELL_ANNUNCIATORS_H
#define TALLIX_SHELL_ANNUNCIATORS_H

#include <cstddef>

// Writes the indicators of HypFlag, AngleMode, NumberBase and ShiftFlag, separated by single blanks, into
// buffer (size bytes, at least 1), cut to what fits; an empty text when all are at their start values.
void BuildAnnunciators(char* buffer, size_t size);

#endif  // TALLIX_SHELL_ANNUNCIATORS_H
