// What the host side (user/host.cpp) calls in KERNEL to start and stop the module.
#ifndef TALLIX_PLATFORM_KERNEL_INTERNAL_H
#define TALLIX_PLATFORM_KERNEL_INTERNAL_H

#include "win16.h"

// The largest block the 16-bit system's global heap could hand out (16 MB less one segment); GlobalAlloc
// fails anything bigger, and callers that size a block from outside data check against it first.
constexpr DWORD kMaxGlobalBlock = 0x00FF0000;

// Starts the module's one instance and returns its handle.
HINSTANCE KernelStartInstance();
// The running instance (0 before KernelStartInstance and after KernelReset).
HINSTANCE KernelInstance();
// Frees every local and global block and ends the instance.
void KernelReset();
// Frees every local and global block (part of KernelReset).
void KernelFreeAllMemory();

#endif  // TALLIX_PLATFORM_KERNEL_INTERNAL_H
