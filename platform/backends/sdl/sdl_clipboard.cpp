// The clipboard hand-off: our own X clipboard on X11, our own reading of the clipboard on Wayland, SDL's
// clipboard elsewhere and for Copy on Wayland.
#include <SDL.h>

#include <string>

#include "sdl_backend_state.h"
#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_XLIB
X11Clipboard* SdlBackend::State::x11Clipboard() {
  if (clipboardPending) {
    clipboardPending = false;
    clipboard = X11Clipboard::open();
    if (clipboard) waiter->watch(clipboard->descriptor(), sdl_backend::kClipboardFd, true);
  }
  return clipboard.get();
}
#endif

namespace sdl_backend {

bool GetClipboardTextImpl(void* self, std::string* utf8) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (X11Clipboard* clipboard = Self(self).x11Clipboard()) return clipboard->read(utf8, BackendClipboardLimit);
#endif
  if (auto& wayland = Self(self).waylandClipboard) return wayland->read(utf8, BackendClipboardLimit);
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
  if (X11Clipboard* clipboard = Self(self).x11Clipboard()) {
    clipboard->write(utf8);   // CLIPBOARD and PRIMARY
    return;
  }
#endif
  if (auto& wayland = Self(self).waylandClipboard) wayland->copied(utf8);
  SDL_SetClipboardText(utf8.c_str());
  // X11 programs read the primary selection unless told otherwise (xclip -o, middle click): offer the
  // copied number there too.
  SDL_SetPrimarySelectionText(utf8.c_str());
}

void ClearClipboardImpl(void* self) {
#ifdef TALLIX_SDL_WITH_XLIB
  if (X11Clipboard* clipboard = Self(self).x11Clipboard()) {
    clipboard->write(std::string());   // held, with no text in any form
    return;
  }
#endif
  if (auto& wayland = Self(self).waylandClipboard) wayland->copied(std::string());
  // SDL2 cannot give the selections up; an empty text is the nearest it offers, and our own Paste reads
  // it as no text at all (GetClipboardTextImpl).
  SDL_SetClipboardText("");
  SDL_SetPrimarySelectionText("");
}

}  // namespace sdl_backend
