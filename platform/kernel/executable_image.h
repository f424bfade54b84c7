// Where the running executable lies in memory: its load address and its data and code segments, and what
// identifies its file. Instances of one executable lay their globals out alike relative to the load
// address, so an offset from it names the same variable in every instance, whatever address-space
// randomisation did. Only the executable itself counts, never a shared library it uses.
#ifndef TALLIX_PLATFORM_EXECUTABLE_IMAGE_H
#define TALLIX_PLATFORM_EXECUTABLE_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kernel {

// The offset of [address, address + size) from the load address when the whole range lies in one of
// the executable's writable segments (its data and bss); nullopt otherwise.
std::optional<uint64_t> DataOffset(const void* address, size_t size);
// The address of [offset, offset + size) in this process when the range lies in a writable segment.
const void* DataAt(uint64_t offset, size_t size);
// The same for code: a function's offset, and back, when it lies in an executable segment.
std::optional<uint64_t> CodeOffset(const void* address);
const void* CodeAt(uint64_t offset);
// What tells this executable's file from any other and from an earlier build of it (device, inode,
// size, modification time); empty when it cannot be read.
std::string ExecutableIdentity();

}  // namespace kernel

#endif  // TALLIX_PLATFORM_EXECUTABLE_IMAGE_H
