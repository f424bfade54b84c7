// Counts every allocation the bench process makes through operator new, so the key press rows can show
// that a press allocates nothing.
#include <cstdlib>
#include <new>

#include "measure.h"

namespace {
unsigned long long allocations = 0;
}

namespace bench {
unsigned long long Allocations() { return allocations; }
}  // namespace bench

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
