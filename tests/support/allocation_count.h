// How often the process has allocated, for the checks that a key press allocates nothing (a test and
// the benchmarks). The library that defines it replaces the global operator new and delete.
#ifndef TALLIX_TESTS_ALLOCATION_COUNT_H
#define TALLIX_TESTS_ALLOCATION_COUNT_H

// How many times operator new (of any form) has run in this process so far.
unsigned long long AllocationCount();

#endif  // TALLIX_TESTS_ALLOCATION_COUNT_H
