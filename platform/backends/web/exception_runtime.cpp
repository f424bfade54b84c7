// What C++ throws in the WebAssembly build, which has no unwinding (clang 16's wasm32-wasi libraries are
// built without exception support): a throw ends the program there, as it would with -fno-exceptions.
// Code that catches (allocation failure in the GDI) is compiled as usual and simply never catches.
#include <cstddef>
#include <cstdlib>

extern "C" {

void* __cxa_allocate_exception(std::size_t) noexcept { std::abort(); }

[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) { std::abort(); }

}  // extern "C"
