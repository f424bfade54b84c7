// MathErrorHook: turns a math failure into the ErrorId of its message. The message texts themselves
// live in the shell's string table.
#include <tallix/calc.h>

int MathErrorHook(MathErrorRecord* record) {
  switch (record->kind) {
    case DOMAIN: ErrorId = 102; break;
    case SING:
      ErrorId = 103;
      // A pole leaves zero in X rather than the layer's -DBL_MAX.
      record->retval = 0.0;
      break;
    case OVERFLOW: ErrorId = 104; break;
    case UNDERFLOW: ErrorId = 107; break;
    case TLOSS: ErrorId = 106; break;
    case PLOSS: ErrorId = 105; break;
    default: break;
  }
  return 1;
}
