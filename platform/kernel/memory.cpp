// KERNEL's local and global memory: blocks kept in handle tables, addressed through Lock.
#include <cstring>
#include <new>

#include "fault_points.h"
#include "kernel/handle_table.h"
#include "kernel/kernel_internal.h"

namespace {

// The local heap lives in one 64 KB data segment.
constexpr UINT kMaxLocalBlock = 0xFFF0;

struct Block {
  std::unique_ptr<uint8_t[]> data;
  DWORD size = 0;
  int locks = 0;
};

HandleTable<Block> g_local;
HandleTable<Block> g_global;

std::unique_ptr<Block> MakeBlock(DWORD bytes, bool zero) {
  auto block = std::unique_ptr<Block>(new (std::nothrow) Block);
  if (!block) return nullptr;
  // One spare byte, so that even a zero-sized block has an address to lock.
  block->data.reset(new (std::nothrow) uint8_t[size_t(bytes) + 1]);
  if (!block->data) return nullptr;
  if (zero) std::memset(block->data.get(), 0, size_t(bytes) + 1);
  block->size = bytes;
  return block;
}

// Local and global blocks lock alike; only the tables that hold them differ.
void* Lock(Block* block) {
  if (!block) return nullptr;
  ++block->locks;
  return block->data.get();
}

BOOL Unlock(Block* block) {
  if (!block || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks != 0;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  if (faults::Injected("LocalAlloc")) return HLOCAL();
  if (bytes == 0 || bytes > kMaxLocalBlock) return HLOCAL();
  auto block = MakeBlock(bytes, flags & LMEM_ZEROINIT);
  return block ? HLOCAL(g_local.add(std::move(block))) : HLOCAL();
}

void* LocalLock(HLOCAL mem) { return Lock(g_local.find(mem.value)); }

BOOL LocalUnlock(HLOCAL mem) { return Unlock(g_local.find(mem.value)); }

HLOCAL LocalFree(HLOCAL mem) { return g_local.take(mem.value) ? HLOCAL() : mem; }

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (faults::Injected("GlobalAlloc")) return HGLOBAL();
  if (bytes > kMaxGlobalBlock) return HGLOBAL();
  auto block = MakeBlock(bytes, flags & GMEM_ZEROINIT);
  return block ? HGLOBAL(g_global.add(std::move(block))) : HGLOBAL();
}

void* GlobalLock(HGLOBAL mem) {
  if (faults::Injected("GlobalLock")) return nullptr;
  return Lock(g_global.find(mem.value));
}

BOOL GlobalUnlock(HGLOBAL mem) { return Unlock(g_global.find(mem.value)); }

DWORD GlobalSize(HGLOBAL mem) {
  Block* block = g_global.find(mem.value);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) { return g_global.take(mem.value) ? HGLOBAL() : mem; }

int KernelLocalBlocks() { return int(g_local.size()); }
int KernelGlobalBlocks() { return int(g_global.size()); }

void KernelFreeAllMemory() {
  g_local.clear();
  g_global.clear();
}
