// Where a DC's drawing lands: its surface, device origin and clip, for the raster and text parts (the
// host's view of it, gdi::dcTarget, is in gdi_raster.cpp, beside the drawing it must finish first).
#include <algorithm>
#include <cassert>

#include "gdi/gdi_state.h"

namespace gdi {

Target targetOf(const DC& dc) {
  Target target;
  target.originX = dc.originX, target.originY = dc.originY;
  if (dc.memory) {
    // A memory DC's screen is its bitmap: no offset, clipped only to the bitmap.
    auto* bitmap = findAs<Bitmap>(dc.bitmap);
    if (!bitmap) return target;
    target.surface = &bitmap->surface;
    target.clipRight = bitmap->surface.width, target.clipBottom = bitmap->surface.height;
  } else {
    target.surface = dc.surface;
    if (!dc.surface) return target;
    target.clipLeft = std::max<int>(dc.clip.left, 0);
    target.clipTop = std::max<int>(dc.clip.top, 0);
    target.clipRight = std::min<int>(dc.clip.right, dc.surface->width);
    target.clipBottom = std::min<int>(dc.clip.bottom, dc.surface->height);
  }
  // Every drawing call writes the surface's pixels by row and column within the clip, unchecked.
  assert(target.surface->pixels.size() == size_t(target.surface->width) * size_t(target.surface->height));
  return target;
}

}  // namespace gdi
