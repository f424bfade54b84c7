// The reference ParseEntry of the equivalence tests: slow and plainly right.
#ifndef TALLIX_TESTS_CALC_REFERENCE_PARSE_ENTRY_H
#define TALLIX_TESTS_CALC_REFERENCE_PARSE_ENTRY_H

// The value ParseEntry gives X for DisplayText in base 10. Changes nothing. (Bases 16 and 2 have no
// reference of their own.)
double ReferenceReadDecimal();

#endif  // TALLIX_TESTS_CALC_REFERENCE_PARSE_ENTRY_H
