// Brushes shared by every instance of the module: their handles come from the module's table, which keeps
// each one's description until an instance deletes it; each instance keeps a copy of those it has met.
// A lone instance (no module) hands the shared handles out itself.
#include <algorithm>
#include <cassert>
#include <optional>

#include "gdi/gdi_handle_table.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"

namespace gdi {
namespace {

uint16_t nextShared = kFirstShared;   // a lone instance's own round-robin over the shared range
uint64_t sharedVersion = 0;           // the module table's version the copies were checked against

// What the registry keeps of a brush: style, colour (little-endian) and the pattern rows.
constexpr uint8_t kBrushKind = 1;
constexpr size_t kBrushBytes = 1 + 4 + 8;

std::vector<uint8_t> describe(const Brush& brush) {
  std::vector<uint8_t> data{uint8_t(brush.style)};
  for (int i = 0; i < 4; ++i) data.push_back(uint8_t(brush.colour >> (8 * i)));
  data.insert(data.end(), brush.pattern.begin(), brush.pattern.end());
  return data;
}

// A brush from another instance's description; nothing for one that does not describe a brush.
std::optional<Brush> brushFrom(const kernel::SharedObject& object) {
  const auto& d = object.data;
  if (object.kind != kBrushKind || d.size() != kBrushBytes || d[0] > Brush::Null) return std::nullopt;
  Brush brush;
  brush.style = Brush::Style(d[0]);
  brush.colour = (uint32_t(d[1]) | uint32_t(d[2]) << 8 | uint32_t(d[3]) << 16 | uint32_t(d[4]) << 24) & 0xFFFFFF;
  std::copy(d.begin() + 5, d.end(), brush.pattern.begin());
  return brush;
}

// Drops the copies of shared brushes that another instance has deleted since the last look.
void syncShared(kernel::ModuleRegistry& module) {
  uint64_t version = module.version();
  if (version == sharedVersion) return;
  // A table that cannot be read says nothing about what was deleted: the copies stay.
  std::optional<std::vector<uint16_t>> live = module.objectHandles();
  if (!live) return;
  sharedVersion = version;
  for (size_t handle = kFirstShared; handle < kSlots; ++handle) {
    if (!slotFree(uint16_t(handle)) && std::find(live->begin(), live->end(), uint16_t(handle)) == live->end())
      erase(uint16_t(handle));
  }
}

}  // namespace

uint16_t addShared(const Brush& brush) {
  uint16_t handle = 0;
  if (kernel::ModuleRegistry* module = KernelModule()) {
    handle = module->addObject(kBrushKind, describe(brush));
  } else {
    for (int tried = 0; tried < kSlots - kFirstShared && !handle; ++tried) {
      uint16_t candidate = nextShared;
      nextShared = nextShared == kSlots - 1 ? kFirstShared : uint16_t(nextShared + 1);
      if (slotFree(candidate)) handle = candidate;
    }
  }
  if (!handle) return 0;
  // The module hands out shared handles only; one of the instance's own would be overwritten here.
  assert(handle >= kFirstShared);
  Object object;
  object.data = brush;
  install(handle, std::make_unique<Object>(std::move(object)));
  return handle;
}

void refreshShared(uint16_t handle) {
  kernel::ModuleRegistry* module = KernelModule();
  if (module) syncShared(*module);
  if (slotFree(handle) && module) {
    // A brush another instance made: its description is in the module's table.
    std::optional<kernel::SharedObject> shared = module->findObject(handle);
    std::optional<Brush> brush = shared ? brushFrom(*shared) : std::nullopt;
    if (!brush) return;
    Object object;
    object.data = *brush;
    install(handle, std::make_unique<Object>(std::move(object)));
  }
}

void removeShared(uint16_t handle) {
  if (kernel::ModuleRegistry* module = KernelModule()) module->removeObject(handle);
}

void resetShared() {
  nextShared = kFirstShared;
  sharedVersion = 0;
}

}  // namespace gdi
