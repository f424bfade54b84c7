// The clipboard hand-off: our own X clipboard on X11, SDL's clipboard on other desktops.
#include <SDL.h>

#include <string>

#include "sdl_backend_state.h"
#include "sdl_input.h"

namespace sdl_backend {

bool GetClipboardTextImpl(void* self, std::string* utf8) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) return clipboard->read(utf8, BackendClipboardLimit);
#else
  (void)self;
#endif
  // Other desktops: SDL's clipboard, asked once (an empty text is no text).
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  std::string all(text);
  SDL_free(text);
  utf8->assign(all, 0, Utf8Prefix(all, BackendClipboardLimit));
  return !utf8->empty();
}

void SetClipboardTextImpl(void* self, const std::string& utf8) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) {
    clipboard->write(utf8);   // CLIPBOARD and PRIMARY
    return;
  }
#else
  (void)self;
#endif
  SDL_SetClipboardText(utf8.c_str());
  // X11 programs read the primary selection unless told otherwise (xclip -o, middle click): offer the
  // copied number there too.
  SDL_SetPrimarySelectionText(utf8.c_str());
}

void ClearClipboardImpl(void* self) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (auto& clipboard = Self(self).clipboard) {
    clipboard->write(std::string());   // held, with no text in any form
    return;
  }
#else
  (void)self;
#endif
  // SDL2 cannot give the selections up; an empty text is the nearest it offers, and our own Paste reads
  // it as no text at all (GetClipboardTextImpl).
  SDL_SetClipboardText("");
  SDL_SetPrimarySelectionText("");
}

}  // namespace sdl_backend
