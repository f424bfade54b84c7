// The table behind every GDI handle: adding, finding and freeing objects, the stock objects, and the
// records of freed DCs kept for the next ones. Shared brushes' handles are kept up to date by
// gdi_shared_brushes.cpp.
#include <algorithm>
#include <cassert>
#include <type_traits>
#include <utility>

#include "gdi/gdi_handle_table.h"
#include "gdi/gdi_internal.h"

namespace gdi {
namespace {

// One entry of the table: the object it owns, or none. Its destructor does nothing, so that the table is
// plain zero-filled static memory, which the system hands out only as a page of it is first written:
// the handles never used cost nothing resident, at start-up or at exit. What the table still owns at exit
// is the process's to reclaim.
struct Slot {
  Object* object = nullptr;
  explicit operator bool() const { return object != nullptr; }
  Object* get() const { return object; }
  Object* operator->() const { return object; }
  Object& operator*() const { return *object; }
  void reset(std::unique_ptr<Object> next = nullptr) {
    // An object put back under its own handle would be freed here and left dangling in the slot.
    assert(!next || next.get() != object);
    delete object;
    object = next.release();
  }
  std::unique_ptr<Object> release() { return std::unique_ptr<Object>(std::exchange(object, nullptr)); }
};
static_assert(std::is_trivially_destructible_v<Slot>);
// Freed slots are reused only after the allocator has gone once round its range, so that a stale
// handle rarely names a new object.
std::array<Slot, kSlots> slots;
uint16_t nextHandle = 1;

// GetStockObject indices 0..13, and the 1x1 monochrome bitmap every memory DC starts with.
constexpr int kStockCount = SYSTEM_FONT + 1;
std::array<uint16_t, kStockCount> stockHandles{};
uint16_t defaultBitmap = 0;
bool stockMade = false;

// The records of DCs freed lately, kept for the next ones: a key press gets and releases DCs of its own,
// and so allocates nothing.
std::vector<std::unique_ptr<Object>> spareRecords;
constexpr size_t kSpareRecords = 8;

void makeStock() {
  if (stockMade) return;
  stockMade = true;
  auto solid = [](COLORREF colour) {
    Brush brush;
    brush.colour = colour;
    return brush;
  };
  Brush nullBrush;
  nullBrush.style = Brush::Null;
  stockHandles[WHITE_BRUSH] = addObject(solid(RGB(255, 255, 255)), true);
  stockHandles[LTGRAY_BRUSH] = addObject(solid(RGB(192, 192, 192)), true);
  stockHandles[GRAY_BRUSH] = addObject(solid(RGB(128, 128, 128)), true);
  stockHandles[DKGRAY_BRUSH] = addObject(solid(RGB(64, 64, 64)), true);
  stockHandles[BLACK_BRUSH] = addObject(solid(RGB(0, 0, 0)), true);
  stockHandles[NULL_BRUSH] = addObject(nullBrush, true);
  stockHandles[WHITE_PEN] = addObject(Pen{false, RGB(255, 255, 255)}, true);
  stockHandles[BLACK_PEN] = addObject(Pen{false, RGB(0, 0, 0)}, true);
  stockHandles[NULL_PEN] = addObject(Pen{true, 0}, true);
  stockHandles[OEM_FIXED_FONT] = addObject(FontObject{oemFixedFont()}, true);
  stockHandles[SYSTEM_FONT] = addObject(FontObject{systemFont()}, true);
  Bitmap one;
  one.surface = Surface(1, 1, 0);
  one.surface.monochrome = true;
  defaultBitmap = addObject(std::move(one), true);
}

}  // namespace

namespace {

// The next free handle of the instance's own, round-robin; 0 when there is none.
uint16_t nextFreeHandle() {
  for (int tried = 0; tried < kFirstShared - 1; ++tried) {
    uint16_t handle = nextHandle;
    nextHandle = nextHandle == kFirstShared - 1 ? 1 : uint16_t(nextHandle + 1);
    if (!slots[handle]) return handle;
  }
  return 0;
}

// Puts a record freed lately under `handle`; nullptr when none is kept.
Object* reuseSpareRecord(uint16_t handle) {
  if (spareRecords.empty()) return nullptr;
  slots[handle].reset(std::move(spareRecords.back()));
  spareRecords.pop_back();
  return slots[handle].get();
}

}  // namespace

uint16_t add(Object object) {
  uint16_t handle = nextFreeHandle();
  if (!handle) return 0;
  if (Object* record = reuseSpareRecord(handle)) {
    *record = std::move(object);
  } else {
    slots[handle].reset(std::make_unique<Object>(std::move(object)));
  }
  return handle;
}

DC* addDC(uint16_t* handle) {
  *handle = nextFreeHandle();
  if (!*handle) return nullptr;
  Object* record = reuseSpareRecord(*handle);
  if (!record) {
    slots[*handle].reset(std::make_unique<Object>());
    record = slots[*handle].get();
  }
  record->stock = false;
  record->selections = 0;
  // A kept record is a DC's: a default DC replaces the one it held.
  if (DC* held = std::get_if<DC>(&record->data)) {
    *held = DC{};
    return held;
  }
  return &record->data.emplace<DC>();
}

Object* find(uint16_t handle) {
  if (!stockMade) makeStock();
  if (handle >= kFirstShared) refreshShared(handle);
  return handle ? slots[handle].get() : nullptr;
}

bool slotFree(uint16_t handle) { return !slots[handle]; }

void install(uint16_t handle, std::unique_ptr<Object> object) {
  assert(handle != 0);
  slots[handle].reset(std::move(object));
}

void erase(uint16_t handle) { slots[handle].reset(); }

uint16_t stockHandle(int index) {
  if (!stockMade) makeStock();
  return index >= 0 && index < kStockCount ? stockHandles[index] : 0;
}

uint16_t defaultBitmapHandle() {
  makeStock();
  return defaultBitmap;
}

void release(uint16_t handle) {
  Object* object = find(handle);
  if (!object) return;
  // A shared brush's copy may have been fetched afresh after this DC took it, uncounted.
  if (object->selections > 0) --object->selections;
  if (auto* bitmap = std::get_if<Bitmap>(&object->data)) bitmap->selectedIn = 0;
}

void freeDC(uint16_t handle) {
  drawHeldDrawing();
  assert(slots[handle] && std::holds_alternative<DC>(slots[handle]->data));
  DC& dc = std::get<DC>(slots[handle]->data);
  // A memory DC's bitmap is its own or the shared default one, never another DC's.
  assert(!dc.memory || !findAs<Bitmap>(dc.bitmap) || findAs<Bitmap>(dc.bitmap)->selectedIn == 0 ||
         findAs<Bitmap>(dc.bitmap)->selectedIn == handle);
  if (dc.counted & DC::CountsBrush) release(dc.brush);
  if (dc.counted & DC::CountsPen) release(dc.pen);
  if (dc.counted & DC::CountsFont) release(dc.font);
  if (dc.counted & DC::CountsBitmap) release(dc.bitmap);
  if (spareRecords.size() < kSpareRecords) {
    if (spareRecords.capacity() < kSpareRecords) spareRecords.reserve(kSpareRecords);
    spareRecords.push_back(slots[handle].release());
  }
  slots[handle].reset();
}

}  // namespace gdi

using namespace gdi;

int gdi::localSharedObjects() {
  int count = 0;
  for (size_t handle = kFirstShared; handle < slots.size(); ++handle) count += bool(slots[handle]);
  return count;
}

int gdi::liveObjects() {
  return int(std::count_if(slots.begin(), slots.end(), [](const Slot& slot) { return bool(slot); }));
}

void gdi::reset() {
  // Only live slots are written: a page of the table that was never used stays untouched.
  for (auto& slot : slots) {
    if (slot) slot.reset();
  }
  forgetHeldDrawing();
  spareRecords.clear();
  nextHandle = 1;
  resetShared();
  stockHandles.fill(0);
  defaultBitmap = 0;
  stockMade = false;
}

HGDIOBJ GetStockObject(int index) {
  return HGDIOBJ(stockHandle(index));   // 0 for the indices between that name nothing, and outside them
}
