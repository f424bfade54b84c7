// What the host side (user/platform_calls.cpp), USER and GDI call in KERNEL: starting and ending this
// process's instance, serving other instances from the message wait, and the module's shared records.
#ifndef TALLIX_PLATFORM_KERNEL_INTERNAL_H
#define TALLIX_PLATFORM_KERNEL_INTERNAL_H

#include <cstdint>
#include <functional>
#include <string>

#include "win16.h"

// The largest block the 16-bit system's global heap could hand out (16 MB less one segment); GlobalAlloc
// fails anything bigger, and callers that size a block from outside data check against it first.
constexpr DWORD kMaxGlobalBlock = 0x00FF0000;

namespace kernel {
class ModuleRegistry;
}

// Makes the message wait watch a descriptor (true) or stop watching it.
using FdWatcher = std::function<void(int fd, bool watch)>;

// Starts this process's instance and returns its handle: one of the module's instances on `desktop`
// when it is not empty and there is a watcher to serve requests with, else a lone first instance.
HINSTANCE KernelStartInstance(const std::string& desktop, FdWatcher watcher);
// The running instance (0 before KernelStartInstance and after KernelReset).
HINSTANCE KernelInstance();
// The module's instance this one takes the shared objects over from: the newest running one that
// answered at the start, 0 when none runs or none answered.
HINSTANCE KernelPreviousInstance();
// This start goes on as a first instance, though others run (none answered, or what they registered does
// not check out): says why on standard error, and clears the module's classes for this one to register.
void KernelStartAsFirst(const char* why);
// The window procedures (offsets into the code) this instance may take from a class record in the
// module's table: those it registered classes with, and those the instance it took over from knew.
void KernelAddWindowProcedure(uint64_t codeOffset);
bool KernelKnowsWindowProcedure(uint64_t codeOffset);
// A watched descriptor can be read: answers another instance's request.
void KernelFdReadable(int fd);
// The registry of the module this instance belongs to; nullptr for a lone instance.
kernel::ModuleRegistry* KernelModule();
// Frees every local and global block, leaves the module and ends the instance.
void KernelReset();
// Frees every local and global block (part of KernelReset).
void KernelFreeAllMemory();
// How many local and global blocks are allocated now (PlatformLiveCounts).
int KernelLocalBlocks();
int KernelGlobalBlocks();

#endif  // TALLIX_PLATFORM_KERNEL_INTERNAL_H
