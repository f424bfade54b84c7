// Cursors and window icons from the program's images, at the scale.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "sdl_backend_state.h"
#include "shown_image.h"

SDL_Cursor* SdlBackend::State::cursorFor(const BackendImage& image) {
  // FNV-1a over everything that makes the cursor look different.
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
  };
  const size_t count = size_t(image.width) * size_t(image.height);
  int header[4] = {image.width, image.height, image.hotX, image.hotY};
  mix(header, sizeof header);
  mix(image.argb, count * sizeof(uint32_t));
  if (image.invert != nullptr) mix(image.invert, count);
  if (auto it = cursors.find(hash); it != cursors.end()) return it->second;

  // SDL2 cannot invert the screen under a cursor on any desktop (its own two-colour cursors turn
  // inverting pixels black): the cursor is drawn as shown_image.h says, enlarged to the scale.
  const int n = scale;
  const int w = image.width * n, h = image.height * n;
  const std::vector<uint32_t> shown = ShownCursorPixels(image);
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[size_t(y) * size_t(w) + size_t(x)] = shown[size_t(y / n) * size_t(image.width) + size_t(x / n)];
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX * n + n / 2, image.hotY * n + n / 2);
  SDL_FreeSurface(surface);
  if (cursor != nullptr) cursors.emplace(hash, cursor);
  return cursor;
}

namespace sdl_backend {

void SetCursorImpl(void* self, const BackendImage* image) {
  auto& s = Self(self);
  SDL_Cursor* cursor = nullptr;
  if (image != nullptr && image->argb != nullptr && image->width > 0 && image->height > 0)
    cursor = s.cursorFor(*image);
  if (cursor == nullptr) {
    if (s.arrow == nullptr) s.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursor = s.arrow != nullptr ? s.arrow : SDL_GetDefaultCursor();
  }
  if (cursor != SDL_GetCursor()) SDL_SetCursor(cursor);
}

void SetIconImpl(void* self, BackendWindow id, const BackendImage* icon) {
  auto& s = Self(self);
  NativeWindow* window = s.find(id);
  if (window == nullptr || icon == nullptr || icon->argb == nullptr) return;
  // At the window's scale, so that the window manager shows the icon as crisp as the window and need not
  // blur a small one up; the inverting pixels as shown_image.h says.
  const int n = s.scale, w = icon->width * n, h = icon->height * n;
  const std::vector<uint32_t> shown = ShownIconPixels(*icon);
  std::vector<uint32_t> argb(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      argb[size_t(y) * size_t(w) + size_t(x)] = shown[size_t(y / n) * size_t(icon->width) + size_t(x / n)];
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window->sdl, surface);   // SDL copies the pixels
  SDL_FreeSurface(surface);
}

}  // namespace sdl_backend
