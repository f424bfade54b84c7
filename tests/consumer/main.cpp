// Presses 3, ENTER, 4, + on the calculator core and exits 0 only if the display then reads "7.0000".
#include <tallix/calc.h>

#include <cstdio>
#include <cstring>

int main() {
  InitEngine();
  PressKey(103);  // the start-up key, which formats X
  const KeyCode keys[] = {117, 104, 124, 105};  // 3, ENTER, 4, +
  for (KeyCode key : keys) PressKey(key);
  if (std::strcmp(DisplayText, "7.0000") != 0) {
    std::fprintf(stderr, "display shows \"%s\", expected \"7.0000\"\n", DisplayText);
    return 1;
  }
  return 0;
}
