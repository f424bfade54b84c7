// KERNEL's string helpers on NUL-terminated byte strings.
#include <cstring>

#include "win16.h"

int lstrlen(LPCSTR s) { return s ? int(std::strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  return std::strcpy(dst, src);
}
