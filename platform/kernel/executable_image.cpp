// The executable's segments from the program headers the dynamic loader reports for it.
#include "kernel/executable_image.h"

#include <link.h>
#include <sys/stat.h>

#include <vector>

namespace kernel {

namespace {

// One loaded piece of the executable; a range or address counts only if it fits entirely inside a
// single one.
struct Segment {
  uintptr_t start = 0, end = 0;   // addresses in this process, end exclusive
  bool writable = false, executable = false;
};

struct Image {
  uintptr_t base = 0;
  std::vector<Segment> segments;
};

// Built on the first call and kept for the life of the process, so all offsets are measured
// against the same base and segments.
const Image& TheImage() {
  static const Image image = [] {
    Image found;
    // The first object the loader reports is the executable itself.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          auto* image = static_cast<Image*>(data);
          // The load bias: what is added to a linked address to get the one in this process, zero
          // for an executable linked at a fixed address.
          image->base = info->dlpi_addr;
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const auto& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD) continue;
            Segment segment;
            segment.start = info->dlpi_addr + header.p_vaddr;
            // The size in memory, not in the file, so that zero-initialised globals (bss) are
            // covered too.
            segment.end = segment.start + header.p_memsz;
            segment.writable = header.p_flags & PF_W;
            segment.executable = header.p_flags & PF_X;
            image->segments.push_back(segment);
          }
          // A non-zero result ends the walk, which keeps shared libraries out of the list.
          return 1;
        },
        &found);
    return found;
  }();
  return image;
}

bool Inside(uintptr_t start, size_t size, bool code) {
  // A range that wraps past the top of the address space would end at a small address and could
  // pass the end test below.
  if (start + size < start) return false;
  for (const Segment& segment : TheImage().segments) {
    if (code ? !segment.executable : !segment.writable) continue;
    if (start >= segment.start && start + size <= segment.end) return true;
  }
  return false;
}

}  // namespace

std::optional<uint64_t> DataOffset(const void* address, size_t size) {
  auto start = reinterpret_cast<uintptr_t>(address);
  if (!Inside(start, size, false)) return std::nullopt;
  return uint64_t(start - TheImage().base);
}

const void* DataAt(uint64_t offset, size_t size) {
  uintptr_t start = TheImage().base + uintptr_t(offset);
  // The full 64-bit offset is compared, so a sum that wrapped or an offset cut short by the cast
  // is refused: with base 0x1000, offset UINTPTR_MAX would land on 0xFFF.
  if (offset > UINTPTR_MAX - TheImage().base || !Inside(start, size, false)) return nullptr;
  return reinterpret_cast<const void*>(start);
}

// Tests one byte only: success means the address lies in code, not that a function begins there.
std::optional<uint64_t> CodeOffset(const void* address) {
  auto start = reinterpret_cast<uintptr_t>(address);
  if (!Inside(start, 1, true)) return std::nullopt;
  return uint64_t(start - TheImage().base);
}

const void* CodeAt(uint64_t offset) {
  uintptr_t start = TheImage().base + uintptr_t(offset);
  if (offset > UINTPTR_MAX - TheImage().base || !Inside(start, 1, true)) return nullptr;
  return reinterpret_cast<const void*>(start);
}

// stat follows the link to the file itself. The nanoseconds are not padded, so a time ending in
// ".5" means 5 ns, not half a second.
std::string ExecutableIdentity() {
  struct stat file;
  if (::stat("/proc/self/exe", &file) != 0) return {};
  return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + ":" + std::to_string(file.st_size) +
         ":" + std::to_string(file.st_mtim.tv_sec) + "." + std::to_string(file.st_mtim.tv_nsec);
}

}  // namespace kernel
