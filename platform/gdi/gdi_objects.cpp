// GDI objects and DCs: the handle table, stock objects, creation, selection and deletion, the DC's
// attributes, and the screen's settings. Drawing lives in gdi_raster.cpp and gdi_text.cpp.
#include <algorithm>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "gdi/gdi_state.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"

namespace gdi {
namespace {

struct Screen {
  int numColours = 16;
  int width = 1024, height = 768;
};
Screen screen;

// Every handle indexes this table; 0 is never used. Freed slots are reused only after the allocator has
// gone once round its range, so that a stale handle rarely names a new object. The instance's own
// objects take handles below kFirstSharedHandle; brushes, which every instance of the module may use,
// take theirs from the module (above it), and the table keeps a copy of those the instance has met.
constexpr int kSlots = 0x10000;
constexpr uint16_t kFirstShared = kernel::kFirstSharedHandle;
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
    delete object;
    object = next.release();
  }
  std::unique_ptr<Object> release() { return std::unique_ptr<Object>(std::exchange(object, nullptr)); }
};
static_assert(std::is_trivially_destructible_v<Slot>);
std::array<Slot, kSlots> slots;
uint16_t nextHandle = 1;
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
  for (size_t handle = kFirstShared; handle < slots.size(); ++handle) {
    if (slots[handle] && std::find(live->begin(), live->end(), uint16_t(handle)) == live->end()) slots[handle].reset();
  }
}

// GetStockObject indices 0..13, and the 1x1 monochrome bitmap every memory DC starts with.
constexpr int kStockCount = SYSTEM_FONT + 1;
std::array<uint16_t, kStockCount> stockHandles{};
uint16_t defaultBitmap = 0;
bool stockMade = false;

// The records of DCs freed lately, kept for the next ones: a key press gets and releases DCs of its own,
// and so allocates nothing.
std::vector<std::unique_ptr<Object>> spareRecords;
constexpr size_t kSpareRecords = 8;

uint16_t add(Object object) {
  for (int tried = 0; tried < kFirstShared - 1; ++tried) {
    uint16_t handle = nextHandle;
    nextHandle = nextHandle == kFirstShared - 1 ? 1 : uint16_t(nextHandle + 1);
    if (!slots[handle]) {
      if (spareRecords.empty()) {
        slots[handle].reset(std::make_unique<Object>(std::move(object)));
      } else {
        slots[handle].reset(std::move(spareRecords.back()));
        spareRecords.pop_back();
        *slots[handle] = std::move(object);
      }
      return handle;
    }
  }
  return 0;
}

// A brush every instance of the module can use: its handle comes from the module's table, which keeps
// its description until an instance deletes it.
uint16_t addShared(const Brush& brush) {
  uint16_t handle = 0;
  if (kernel::ModuleRegistry* module = KernelModule()) {
    handle = module->addObject(kBrushKind, describe(brush));
  } else {
    for (int tried = 0; tried < kSlots - kFirstShared && !handle; ++tried) {
      uint16_t candidate = nextShared;
      nextShared = nextShared == kSlots - 1 ? kFirstShared : uint16_t(nextShared + 1);
      if (!slots[candidate]) handle = candidate;
    }
  }
  if (!handle) return 0;
  Object object;
  object.data = brush;
  slots[handle].reset(std::make_unique<Object>(std::move(object)));
  return handle;
}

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

void hold(uint16_t handle) {
  if (Object* object = find(handle)) ++object->selections;
}
void release(uint16_t handle) {
  Object* object = find(handle);
  if (!object) return;
  // A shared brush's copy may have been fetched afresh after this DC took it, uncounted.
  if (object->selections > 0) --object->selections;
  if (auto* bitmap = std::get_if<Bitmap>(&object->data)) bitmap->selectedIn = 0;
}

HDC newDC(DC dc) {
  makeStock();
  dc.brush = stockHandles[WHITE_BRUSH];
  dc.pen = stockHandles[BLACK_PEN];
  dc.font = stockHandles[SYSTEM_FONT];
  if (dc.memory) dc.bitmap = defaultBitmap;
  uint16_t handle = addObject(dc);
  if (!handle) return HDC();
  for (uint16_t held : {dc.brush, dc.pen, dc.font, dc.bitmap}) hold(held);
  return HDC(handle);
}

void freeDC(uint16_t handle) {
  DC& dc = std::get<DC>(slots[handle]->data);
  for (uint16_t held : {dc.brush, dc.pen, dc.font, dc.bitmap}) release(held);
  if (spareRecords.size() < kSpareRecords) {
    if (spareRecords.capacity() < kSpareRecords) spareRecords.reserve(kSpareRecords);
    spareRecords.push_back(slots[handle].release());
  }
  slots[handle].reset();
}

// A bitmap's size must fit the 16-bit coordinates and stay within what a picture can sensibly hold.
bool sizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= 0x7FFF && height <= 0x7FFF &&
         int64_t(width) * height <= (int64_t(1) << 24);
}

HBITMAP newBitmap(Surface surface) {
  uint16_t handle = addObject(Bitmap{std::move(surface), 0});
  return HBITMAP(handle);
}

}  // namespace

Object* find(uint16_t handle) {
  makeStock();
  if (handle >= kFirstShared) {
    kernel::ModuleRegistry* module = KernelModule();
    if (module) syncShared(*module);
    if (!slots[handle] && module) {
      // A brush another instance made: its description is in the module's table.
      std::optional<kernel::SharedObject> shared = module->findObject(handle);
      std::optional<Brush> brush = shared ? brushFrom(*shared) : std::nullopt;
      if (!brush) return nullptr;
      Object object;
      object.data = *brush;
      slots[handle].reset(std::make_unique<Object>(std::move(object)));
    }
  }
  return handle ? slots[handle].get() : nullptr;
}

bool monoScreen() { return screen.numColours <= 2; }

Target targetOf(const DC& dc) {
  Target target;
  target.originX = dc.originX, target.originY = dc.originY;
  target.screenX = dc.screenX, target.screenY = dc.screenY;
  if (dc.memory) {
    // A memory DC's screen is its bitmap: no offset, clipped only to the bitmap.
    auto* bitmap = findAs<Bitmap>(dc.bitmap);
    if (!bitmap) return target;
    target.surface = &bitmap->surface;
    target.clipRight = bitmap->surface.width, target.clipBottom = bitmap->surface.height;
    return target;
  }
  target.surface = dc.surface;
  if (!dc.surface) return target;
  target.clipLeft = std::max<int>(dc.clip.left, 0);
  target.clipTop = std::max<int>(dc.clip.top, 0);
  target.clipRight = std::min<int>(dc.clip.right, dc.surface->width);
  target.clipBottom = std::min<int>(dc.clip.bottom, dc.surface->height);
  return target;
}

uint32_t pixelOf(COLORREF colour) {
  return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

uint32_t nearestMono(uint32_t pixel) {
  // Luminance weights 0.299, 0.587, 0.114; white from half-way up (127.5 of 255).
  uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return 2 * (299 * r + 587 * g + 114 * b) > 255000 ? 0xFFFFFF : 0;
}

uint32_t drawnPixel(const Target& target, COLORREF colour) {
  uint32_t pixel = pixelOf(colour);
  bool mono = monoScreen() || (target.surface && target.surface->monochrome);
  return mono ? nearestMono(pixel) : pixel;
}

Paint brushPaint(const DC& dc, const Brush& brush, const Target& target) {
  Paint paint;
  if (brush.style != Brush::Pattern) {
    for (auto& row : paint.pixels) row.fill(drawnPixel(target, brush.colour));
    return paint;
  }
  uint32_t zero = drawnPixel(target, dc.textColour), one = drawnPixel(target, dc.bkColour);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      paint.pixels[row][column] = (brush.pattern[row] >> (7 - column) & 1) ? one : zero;
  // Surface pixel x is device x - originX, at screen x - originX + screenX; the pattern starts at the
  // brush origin on the screen.
  paint.phaseX = target.originX - target.screenX + dc.brushOrgX;
  paint.phaseY = target.originY - target.screenY + dc.brushOrgY;
  return paint;
}

}  // namespace gdi

using namespace gdi;

// ---- Host side (gdi_internal.h) ---------------------------------------------------------------------

HDC gdi::createSurfaceDC(Surface* surface, int originX, int originY, RECT clip, int screenX, int screenY) {
  DC dc;
  dc.surface = surface;
  dc.originX = originX, dc.originY = originY;
  dc.clip = clip;
  dc.screenX = screenX, dc.screenY = screenY;
  return newDC(dc);
}

void gdi::deleteSurfaceDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (dc && !dc->memory) freeDC(hdc.value);
}

bool gdi::dcTarget(HDC hdc, Surface** surface, int* originX, int* originY, RECT* clip) {
  DC* dc = findDC(hdc);
  if (!dc) return false;
  Target target = targetOf(*dc);
  if (surface) *surface = target.surface;
  if (originX) *originX = target.originX;
  if (originY) *originY = target.originY;
  if (clip) {
    *clip = target.surface ? RECT{int16_t(target.clipLeft), int16_t(target.clipTop),
                                  int16_t(target.clipRight), int16_t(target.clipBottom)}
                           : dc->clip;
  }
  return true;
}

void gdi::setScreen(int numColours, int width, int height) {
  screen.numColours = numColours;
  screen.width = width, screen.height = height;
}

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
  spareRecords.clear();
  nextHandle = 1;
  nextShared = kFirstShared;
  sharedVersion = 0;
  stockHandles.fill(0);
  defaultBitmap = 0;
  stockMade = false;
}

// ---- Device capabilities and stock objects ------------------------------------------------------------

// Every picture here is 32-bit RGB, so BITSPIXEL is 32 on either kind of screen; NUMCOLORS is what the
// host asked for.
int GetDeviceCaps(HDC hdc, int index) {
  if (!findDC(hdc)) return 0;
  switch (index) {
    case NUMCOLORS: return screen.numColours;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    default: return 0;
  }
}

HGDIOBJ GetStockObject(int index) {
  makeStock();
  if (index < 0 || index >= kStockCount) return HGDIOBJ();
  return HGDIOBJ(stockHandles[index]);   // 0 for the indices between that name nothing
}

// ---- DCs and bitmaps ----------------------------------------------------------------------------------

// hdc NULL stands for the screen, as does any DC: every memory DC is compatible with the 32-bit screen.
HDC CreateCompatibleDC(HDC hdc) {
  if (faults::Injected("CreateCompatibleDC")) return HDC();
  if (hdc && !findDC(hdc)) return HDC();
  DC dc;
  dc.memory = true;
  return newDC(dc);
}

// Only memory DCs are deleted here; a DC on a window belongs to USER (ReleaseDC, EndPaint).
BOOL DeleteDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->memory) return FALSE;
  freeDC(hdc.value);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (faults::Injected("CreateCompatibleBitmap")) return HBITMAP();
  if (hdc && !findDC(hdc)) return HBITMAP();
  if (!sizeAllowed(width, height)) return HBITMAP();
  try {
    return newBitmap(Surface(width, height, 0));
  } catch (const std::bad_alloc&) {
    return HBITMAP();
  }
}

// Only monochrome bitmaps (1 plane of 1 bit) are made from bits; bits nullptr gives a black bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (faults::Injected("CreateBitmap")) return HBITMAP();
  if (planes != 1 || bitsPerPixel != 1 || !sizeAllowed(width, height)) return HBITMAP();
  try {
    Surface surface(width, height, 0);
    surface.monochrome = true;
    if (bits) {
      const auto* bytes = static_cast<const uint8_t*>(bits);
      size_t stride = size_t((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (bytes[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8) & 1) surface.at(x, y) = 0xFFFFFF;
    }
    return newBitmap(std::move(surface));
  } catch (const std::bad_alloc&) {
    return HBITMAP();
  }
}

// ---- Brushes --------------------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour) {
  if (faults::Injected("CreateSolidBrush")) return HBRUSH();
  Brush brush;
  brush.colour = colour & 0xFFFFFF;
  return HBRUSH(addShared(brush));
}

// The brush copies the bits, so the bitmap may go at once. A colour bitmap's pixels count as 1 where they
// are nearer white; a bitmap smaller than 8x8 repeats.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  if (faults::Injected("CreatePatternBrush")) return HBRUSH();
  auto* source = findAs<Bitmap>(bitmap.value);
  if (!source) return HBRUSH();
  const Surface& surface = source->surface;
  Brush brush;
  brush.style = Brush::Pattern;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      if (nearestMono(surface.at(column % surface.width, row % surface.height)))
        brush.pattern[row] |= uint8_t(0x80 >> column);
  return HBRUSH(addShared(brush));
}

// The pattern is aligned to the DC's brush origin whenever it is drawn, so there is nothing to reset.
BOOL UnrealizeObject(HGDIOBJ obj) { return findAs<Brush>(obj.value) ? TRUE : FALSE; }

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DC* dc = findDC(hdc);
  if (!dc) return 0;
  DWORD old = DWORD(MAKELONG(dc->brushOrgX, dc->brushOrgY));
  dc->brushOrgX = x, dc->brushOrgY = y;
  return old;
}

// ---- Selection and deletion -----------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = findDC(hdc);
  Object* object = find(obj.value);
  if (!dc || !object) return HGDIOBJ();
  uint16_t* slot = nullptr;
  if (std::holds_alternative<Brush>(object->data)) {
    slot = &dc->brush;
  } else if (std::holds_alternative<Pen>(object->data)) {
    slot = &dc->pen;
  } else if (std::holds_alternative<FontObject>(object->data)) {
    slot = &dc->font;
  } else if (auto* bitmap = std::get_if<Bitmap>(&object->data)) {
    if (!dc->memory) return HGDIOBJ();
    if (bitmap->selectedIn && bitmap->selectedIn != hdc.value) return HGDIOBJ();
    slot = &dc->bitmap;
  } else {
    return HGDIOBJ();   // a DC is not a drawing object
  }
  uint16_t old = *slot;
  if (old == obj.value) return HGDIOBJ(old);
  release(old);
  *slot = obj.value;
  hold(obj.value);
  if (auto* bitmap = std::get_if<Bitmap>(&object->data); bitmap && !object->stock)
    bitmap->selectedIn = hdc.value;
  return HGDIOBJ(old);
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* object = find(obj.value);
  if (!object || object->stock || object->selections > 0 || std::holds_alternative<DC>(object->data))
    return FALSE;
  // A shared brush is gone for every instance; the others drop their copies when they next look.
  if (obj.value >= kFirstShared) {
    if (kernel::ModuleRegistry* module = KernelModule()) module->removeObject(obj.value);
  }
  slots[obj.value].reset();
  return TRUE;
}

// ---- Attributes ---------------------------------------------------------------------------------------

int SetBkMode(HDC hdc, int mode) {
  DC* dc = findDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

// Both return 0xFFFFFFFF, which no colour is, for an unknown DC.
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DC* dc = findDC(hdc);
  if (!dc) return 0xFFFFFFFF;
  return std::exchange(dc->bkColour, colour & 0xFFFFFF);
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DC* dc = findDC(hdc);
  if (!dc) return 0xFFFFFFFF;
  return std::exchange(dc->textColour, colour & 0xFFFFFF);
}

// Any of the 16 binary modes R2_BLACK (1) to R2_WHITE (16) is drawn; 0 for anything else.
int SetROP2(HDC hdc, int mode) {
  DC* dc = findDC(hdc);
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->rop2, mode);
}
