// Cursors and icons from the text-art images of the resources: loading, the backend's cursor and window
// icon, and DrawIcon into a DC.
#include <algorithm>
#include <map>

#include "fault_points.h"
#include "gdi/gdi_internal.h"
#include "text_art.h"
#include "user/cursor_icon.h"
#include "user/resources.h"
#include "user/session.h"

namespace user {

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// An image ready for the backend: ARGB pixels and the invert mask.
struct ArgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> invert;
  bool anyInvert = false;
};

using text_art::Pixel;

// A character no image may hold shows the screen through, as a transparent one does.
Pixel decode(char c) {
  Pixel p = text_art::decode(c);
  return p.kind == Pixel::Unknown ? Pixel{Pixel::Transparent, 0} : p;
}

// The character at (x, y); rows shorter than the declared width read as transparent.
char at(const ImageResource& image, int x, int y) {
  const char* row = image.rows ? image.rows[y] : nullptr;
  if (!row) return '.';
  for (int i = 0; i < x; ++i) {
    if (!row[i]) return '.';
  }
  return row[x] ? row[x] : '.';
}

ArgbImage convert(const ImageResource& image) {
  ArgbImage out;
  out.width = std::max<int>(image.width, 0);
  out.height = std::max<int>(image.height, 0);
  out.argb.assign(size_t(out.width) * size_t(out.height), 0);
  out.invert.assign(out.argb.size(), 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      Pixel p = decode(at(image, x, y));
      size_t i = size_t(y) * size_t(out.width) + size_t(x);
      if (p.kind == Pixel::Colour) out.argb[i] = kOpaque | p.rgb;
      if (p.kind == Pixel::Invert) out.invert[i] = 1, out.anyInvert = true;
    }
  }
  return out;
}

BackendImage asBackendImage(const ArgbImage& c, int hotX, int hotY) {
  BackendImage image;
  image.width = c.width;
  image.height = c.height;
  image.hotX = hotX;
  image.hotY = hotY;
  image.argb = c.argb.data();
  image.invert = c.anyInvert ? c.invert.data() : nullptr;
  return image;
}

struct CursorRecord {
  const CursorResource* resource = nullptr;   // nullptr: the system arrow
  ArgbImage image;
};

// Cursors and icons are the module's resources, so their handles follow from the resources alone and
// are the same in every instance of the module, whichever of them loaded them (a later instance uses
// the handles the first one loaded): the system arrow is kArrowHandle, the module's cursor or icon i is
// kResourceHandle + i. A record is made the first time its handle is met.
std::map<uint16_t, CursorRecord> g_cursors;
HCURSOR g_current;

CursorRecord* findCursor(HCURSOR cursor) {
  uint16_t value = cursor.value;
  auto it = g_cursors.find(value);
  if (it != g_cursors.end()) return &it->second;
  const ResourceSet* set = resources();
  if (value == kArrowHandle) return &g_cursors[value];
  if (!set || value < kResourceHandle || value - kResourceHandle >= set->cursorCount) return nullptr;
  CursorRecord& record = g_cursors[value];
  record.resource = &set->cursors[value - kResourceHandle];
  record.image = convert(record.resource->image);
  return &record;
}

const IconResource* findIcon(HICON icon) {
  const ResourceSet* set = resources();
  if (!set || icon.value < kResourceHandle || icon.value - kResourceHandle >= set->iconCount) return nullptr;
  const IconResource* resource = &set->icons[icon.value - kResourceHandle];
  return resource->imageCount > 0 ? resource : nullptr;
}

bool isColourScreen() { return currentSession().options.numColours > 2; }

// The image that suits the screen: on a colour screen the 32x32 one with the most colours, on a
// monochrome one the 32x32 monochrome one; any image when none is 32x32.
const ImageResource* pickImage(const IconResource& icon) {
  const ImageResource* best = nullptr;
  auto score = [](const ImageResource& image) {
    bool full = image.width == 32 && image.height == 32;
    bool mono = image.bitsPerPixel == 1;
    int fit = isColourScreen() ? (mono ? 0 : image.colours) : (mono ? 100 : 0);
    return (full ? 1000 : 0) + fit;
  };
  for (int i = 0; i < icon.imageCount; ++i) {
    if (!best || score(icon.images[i]) > score(*best)) best = &icon.images[i];
  }
  return best;
}

uint32_t toMonochrome(uint32_t rgb) {
  int luminance = 30 * int((rgb >> 16) & 0xFF) + 59 * int((rgb >> 8) & 0xFF) + 11 * int(rgb & 0xFF);
  return luminance >= 128 * 100 ? 0xFFFFFF : 0x000000;
}

}  // namespace

HCURSOR arrowCursor() { return HCURSOR(kArrowHandle); }

void setWindowIcon(Window& window, HICON icon) {
  const IconResource* resource = findIcon(icon);
  Backend* b = currentBackend();
  if (!resource) return;
  const ImageResource* image = pickImage(*resource);
  if (!image) return;
  ArgbImage converted = convert(*image);
  BackendImage backendImage = asBackendImage(converted, 0, 0);
  b->setIcon(b->self, window.native, &backendImage);
}

void resetCursorsAndIcons() {
  g_cursors.clear();
  g_current = HCURSOR();
}

}  // namespace user

using namespace user;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!started()) return HCURSOR();
  if (faults::Injected("LoadCursor")) return HCURSOR();
  if (!instance) return name == IDC_ARROW ? arrowCursor() : HCURSOR();
  const ResourceSet* set = resources();
  if (!isModuleInstance(instance) || !set) return HCURSOR();
  for (int i = 0; i < set->cursorCount; ++i) {
    if (nameMatches(set->cursors[i].name, set->cursors[i].id, name)) return HCURSOR(uint16_t(kResourceHandle + i));
  }
  return HCURSOR();
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = resources();
  if (!started() || !isModuleInstance(instance) || !set) return HICON();
  for (int i = 0; i < set->iconCount; ++i) {
    const IconResource& icon = set->icons[i];
    if (nameMatches(icon.name, icon.id, name) && icon.imageCount > 0) return HICON(uint16_t(kResourceHandle + i));
  }
  return HICON();
}

HCURSOR SetCursor(HCURSOR cursor) {
  if (!started()) return HCURSOR();
  HCURSOR old = g_current;
  if (cursor == g_current) return old;
  g_current = cursor;
  Backend* b = currentBackend();
  CursorRecord* record = findCursor(cursor);
  if (record && record->resource) {
    BackendImage image =
        asBackendImage(record->image, record->resource->hotX, record->resource->hotY);
    b->setCursor(b->self, &image);
  } else {
    // The arrow, and also a null or unknown cursor: the desktop cannot hide its pointer for us.
    b->setCursor(b->self, nullptr);
  }
  return old;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const IconResource* resource = findIcon(icon);
  Surface* surface = nullptr;
  int originX = 0, originY = 0;
  RECT clip{};
  if (!resource || !gdi::dcTarget(hdc, &surface, &originX, &originY, &clip)) return FALSE;
  const ImageResource* image = pickImage(*resource);
  if (!image) return FALSE;
  if (!surface) return TRUE;   // a DC that draws nothing (the screen DC)
  int left = originX + x, top = originY + y;
  for (int row = 0; row < image->height; ++row) {
    int sy = top + row;
    if (sy < clip.top || sy >= clip.bottom || sy < 0 || sy >= surface->height) continue;
    for (int col = 0; col < image->width; ++col) {
      int sx = left + col;
      if (sx < clip.left || sx >= clip.right || sx < 0 || sx >= surface->width) continue;
      Pixel p = decode(at(*image, col, row));
      uint32_t& target = surface->at(sx, sy);
      if (p.kind == Pixel::Colour) {
        target = surface->monochrome ? toMonochrome(p.rgb) : p.rgb;
      } else if (p.kind == Pixel::Invert) {
        target ^= 0xFFFFFF;
      }
    }
  }
  surface->markDirty(std::max<int>(left, clip.left), std::max<int>(top, clip.top),
                     std::min<int>(left + image->width, clip.right),
                     std::min<int>(top + image->height, clip.bottom));
  return TRUE;
}
