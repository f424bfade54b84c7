// What the host side (user/host.cpp) calls in KERNEL to start and stop the module.
#ifndef TALLIX_PLATFORM_KERNEL_INTERNAL_H
#define TALLIX_PLATFORM_KERNEL_INTERNAL_H

#include "win16.h"

// Starts the module's one instance and returns its handle.
HINSTANCE KernelStartInstance();
// The running instance (0 before KernelStartInstance and after KernelReset).
HINSTANCE KernelInstance();
// Frees every local and global block and ends the instance.
void KernelReset();
// Frees every local and global block (part of KernelReset).
void KernelFreeAllMemory();

#endif  // TALLIX_PLATFORM_KERNEL_INTERNAL_H
