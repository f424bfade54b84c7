# Toolchain for the web build: Debian's clang 16, lld and llvm-ar for wasm32-wasi, with wasi-libc and the
# libc++ built for it (the packages clang-16, lld-16, llvm-16, wasi-libc, libc++-16-dev-wasm32,
# libc++abi-16-dev-wasm32, libclang-rt-16-dev-wasm32). Nothing here is looked for outside those packages.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(TALLIX_WASM ON)

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc lives in Debian's multiarch folders under /usr (include/wasm32-wasi, lib/wasm32-wasi).
set(CMAKE_SYSROOT /usr)
set(CMAKE_CXX_FLAGS_INIT "-isystem /usr/lib/llvm-16/include/wasm32-wasi/c++/v1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L/usr/lib/llvm-16/lib/wasm32-wasi")
# The web build's one build type, made as small as it goes: everything is LLVM bitcode until the link,
# which optimises the program as a whole (smaller by a tenth than linking each file's machine code), and
# its archives need LLVM's own archiver for their symbol tables. Copies and fills of memory are the bulk
# memory instructions, which every browser the page supports has: the browser runs them natively instead
# of compiling and running a loop. Set on every configure, so that a build folder made before keeps up.
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -flto -mbulk-memory -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -flto -mbulk-memory -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL "-flto -mbulk-memory" CACHE STRING "" FORCE)
set(CMAKE_AR /usr/bin/llvm-ar-16 CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB /usr/bin/llvm-ranlib-16 CACHE FILEPATH "" FORCE)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

# A compiler check cannot run what it builds, and a static library is all it needs to make.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Only the wasm sysroot for libraries and headers; programs (the host's tools) still come from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
