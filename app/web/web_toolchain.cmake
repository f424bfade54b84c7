# Whether this machine has what the web build needs: Debian's clang 16, lld and llvm-ar for wasm32-wasi,
# wasi-libc, libc++ and libc++abi and the compiler runtime built for wasm32, binaryen's wasm-opt and
# wasm-dis, and Node.js, which lists what asyncify instruments and lays out the page's folder.
function(tallix_find_web_toolchain out_missing)
  set(missing)
  find_program(TALLIX_WASM_CLANG clang++-16)
  if(NOT TALLIX_WASM_CLANG)
    list(APPEND missing clang-16)
  endif()
  find_program(TALLIX_WASM_LD wasm-ld-16)
  if(NOT TALLIX_WASM_LD)
    list(APPEND missing lld-16)
  endif()
  find_program(TALLIX_WASM_AR llvm-ar-16)
  if(NOT TALLIX_WASM_AR)
    list(APPEND missing llvm-16)
  endif()
  foreach(check
      "/usr/lib/wasm32-wasi/libc.a|wasi-libc"
      "/usr/lib/llvm-16/lib/wasm32-wasi/libc++.a|libc++-16-dev-wasm32"
      "/usr/lib/llvm-16/lib/wasm32-wasi/libc++abi.a|libc++abi-16-dev-wasm32"
      "/usr/lib/llvm-16/lib/clang/16/lib/wasi/libclang_rt.builtins-wasm32.a|libclang-rt-16-dev-wasm32")
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 file)
    list(GET check 1 package)
    if(NOT EXISTS ${file})
      list(APPEND missing ${package})
    endif()
  endforeach()
  find_program(TALLIX_HOST_WASM_OPT wasm-opt)
  if(NOT TALLIX_HOST_WASM_OPT)
    list(APPEND missing binaryen)
  endif()
  find_program(TALLIX_HOST_NODE node)
  if(NOT TALLIX_HOST_NODE)
    list(APPEND missing nodejs)
  endif()
  set(${out_missing} "${missing}" PARENT_SCOPE)
endfunction()
