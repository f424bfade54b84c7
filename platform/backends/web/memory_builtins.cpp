// The C library's memcpy, memmove and memset for the WebAssembly build, as the machine's own bulk memory
// instructions. wasi-libc's are byte and word loops: a dozen times the code, compiled by the browser when
// the program first copies anything, and slower there than the browser's native copy. The program's own
// copies of known size are emitted as the same instructions by the compiler (-mbulk-memory).
#include <cstddef>

extern "C" {

void* memcpy(void* __restrict to, const void* __restrict from, std::size_t count) {
  __builtin_memcpy(to, from, count);
  return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
  __builtin_memmove(to, from, count);
  return to;
}

void* memset(void* to, int value, std::size_t count) {
  __builtin_memset(to, value, count);
  return to;
}

}  // extern "C"
