// Shared by the fuzz targets: the machine's start state and the check that stops a run on a broken
// invariant, loudly enough for libFuzzer and for the corpus replay alike.
#ifndef TALLIX_FUZZ_SUPPORT_H
#define TALLIX_FUZZ_SUPPORT_H

#include <tallix/calc.h>

#include "machine_reset.h"

#include <cstdio>
#include <cstdlib>

// abort() rather than an exception or a return code: libFuzzer saves the input of a crash, and the
// replay's ctest run fails on it.
#define FUZZ_CHECK(condition, ...)                                                   \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                             \
      std::fputc('\n', stderr);                                                      \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

#endif  // TALLIX_FUZZ_SUPPORT_H
