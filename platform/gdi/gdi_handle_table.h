// The handle table's own operations, for the parts of the GDI that make, replace and free objects
// (gdi_objects.cpp, gdi_shared_brushes.cpp). Looking an object up is find() in gdi_state.h.
#ifndef TALLIX_PLATFORM_GDI_HANDLE_TABLE_H
#define TALLIX_PLATFORM_GDI_HANDLE_TABLE_H

#include <memory>
#include <new>
#include <utility>

#include "gdi/gdi_state.h"
#include "kernel/module_registry.h"

namespace gdi {

// Every handle indexes the table; 0 is never used. The instance's own objects take handles below
// kFirstShared; brushes, which every instance of the module may use, take theirs from the module (at or
// above it), and the table keeps a copy of those the instance has met.
constexpr int kSlots = 0x10000;
constexpr uint16_t kFirstShared = kernel::kFirstSharedHandle;

// A new object of the instance's own, under a handle below kFirstShared; 0 when the table is full.
// May throw std::bad_alloc.
uint16_t add(Object object);
// Creating objects can only fail on allocation; the callers turn that into their 0 result.
template <class T>
uint16_t addObject(T value, bool stock = false) {
  try {
    Object object;
    object.stock = stock;
    object.data = std::move(value);
    return add(std::move(object));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// As add, for a new DC with default attributes, in the record of a DC freed lately where one is kept, so
// that a window's DC, got and released at every paint, costs no allocation and no move of a whole object:
// the DC to fill in, its handle in *handle; nullptr (and 0) when the table is full. May throw
// std::bad_alloc.
DC* addDC(uint16_t* handle);

// Whether no object has the handle in this instance's table.
bool slotFree(uint16_t handle);
// Puts `object` under `handle` in place of what the slot held.
void install(uint16_t handle, std::unique_ptr<Object> object);
// Frees the object under `handle`, if any.
void erase(uint16_t handle);
// Frees a DC's record; the objects it held are released.
void freeDC(uint16_t handle);

// GetStockObject's object at `index` (0 for the indices that name none), and the 1x1 monochrome bitmap
// every memory DC starts with. Both are made on first use.
uint16_t stockHandle(int index);
uint16_t defaultBitmapHandle();

// Ends a DC's selection of the object, counted when it was selected.
void release(uint16_t handle);

// The shared brushes' part of the table (gdi_shared_brushes.cpp).
// A brush every instance of the module can use, under a handle at or above kFirstShared; 0 when none
// is left.
uint16_t addShared(const Brush& brush);
// Brings the copy under a shared handle up to date: dropped when another instance has deleted it,
// fetched from the module when another instance made it.
void refreshShared(uint16_t handle);
// Tells the other instances that this shared brush is gone.
void removeShared(uint16_t handle);
// Forgets what the shared part knows, as at start.
void resetShared();

}  // namespace gdi

#endif  // TALLIX_PLATFORM_GDI_HANDLE_TABLE_H
