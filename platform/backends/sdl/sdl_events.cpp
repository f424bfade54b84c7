// The backend's input: SDL's events translated for the platform, and the wait that serves the descriptors
// watched beside them.
#include <SDL.h>

#include "process_guard.h"
#include "sdl_backend_state.h"
#include "sdl_input.h"
#include "sdl_x11.h"

char32_t SdlBackend::State::typedCharacter() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
    return 0;
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  return FirstUtf8Character(next.text.text);
}

bool SdlBackend::State::translate(const SDL_Event& e, BackendEvent* event) {
  *event = BackendEvent{};
  switch (e.type) {
    case SDL_QUIT:
      quitSeen = true;
      event->type = BackendEvent::Quit;
      return true;
    case SDL_WINDOWEVENT: {
      BackendWindow id = fromSdl(e.window.windowID);
      NativeWindow* window = find(id);
      if (window == nullptr) return false;
      event->window = id;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          event->type = BackendEvent::Close;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          dropHeldModifiers();
          // Our dialogs are modal: a window manager that activates the owner of one (icewm does, on a
          // click) has the dialog activated instead, as the keys would otherwise go nowhere.
          if (NativeWindow* dialog = shownDialogOf(id)) {
            SDL_RaiseWindow(dialog->sdl);
            SDL_SetWindowInputFocus(dialog->sdl);
            return false;
          }
          event->type = BackendEvent::FocusIn;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          event->type = BackendEvent::FocusOut;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Show again at once what the framebuffer holds; the platform then draws the window anew.
          showAll(*window);
          event->type = BackendEvent::Expose;
          return true;
        default:
          return false;
      }
    }
    case SDL_MOUSEMOTION:
      event->type = BackendEvent::MouseMove;
      event->window = fromSdl(e.motion.windowID);
      event->x = ToProgramPixels(e.motion.x, scale);
      event->y = ToProgramPixels(e.motion.y, scale);
      event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
      return event->window != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button > SDL_BUTTON_RIGHT) return false;
      event->type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::MouseDown : BackendEvent::MouseUp;
      event->window = fromSdl(e.button.windowID);
      event->x = ToProgramPixels(e.button.x, scale);
      event->y = ToProgramPixels(e.button.y, scale);
      event->button = e.button.button;   // SDL numbers left, middle, right 1, 2, 3 as we do
      event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
      return event->window != 0;
    case SDL_SYSWMEVENT:
      return destroyedFromOutside(DestroyedX11Window(e.syswm.msg), event);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      event->type = e.type == SDL_KEYDOWN ? BackendEvent::KeyDown : BackendEvent::KeyUp;
      event->window = fromSdl(e.key.windowID);
      event->key = SdlVirtualKey(e.key.keysym.sym, e.key.keysym.mod);
      event->modifiers = SdlModifiers(e.key.keysym.mod);
      if (e.type == SDL_KEYDOWN) event->character = typedCharacter();
      return event->window != 0 && event->key != 0;
    }
    case SDL_TEXTINPUT:
      // Text that did not follow its key press (an input method's).
      event->type = BackendEvent::KeyDown;
      event->window = fromSdl(e.text.windowID);
      event->character = FirstUtf8Character(e.text.text);
      event->modifiers = SdlModifiers(uint16_t(SDL_GetModState()));
      return event->window != 0 && event->character != 0;
    default:
      return false;
  }
}

bool SdlBackend::State::destroyedFromOutside(unsigned long x11, BackendEvent* event) {
  if (x11 == 0) return false;
  for (auto& [id, window] : windows) {
    if (window.x11 != x11 || window.gone) continue;
    window.gone = true;
    if (window.owner == 0) {
      quitSeen = true;
      event->type = BackendEvent::Quit;
    } else {
      event->type = BackendEvent::Close;
      event->window = id;
    }
    return true;
  }
  return false;
}

namespace sdl_backend {

bool WaitEventImpl(void* self, BackendEvent* event) {
  auto& s = Self(self);
  if (s.quitSeen) return false;
  SDL_Event e;
  int fd = -1, tag = 0;
  for (;;) {
    switch (s.waiter->wait(&e, &fd, &tag)) {
      case SdlWaiter::Result::Readable:
        if (tag == kClipboardFd) {
#ifdef TALLIX_SDL_WITH_XLIB
          if (s.clipboard) s.clipboard->serve();
#endif
          continue;
        }
        if (tag == kQuitSignalFd) {
          if (!TakeQuitSignal()) continue;
          s.quitSeen = true;
          *event = BackendEvent{};
          event->type = BackendEvent::Quit;
          return true;
        }
        *event = BackendEvent{};
        event->type = BackendEvent::Readable;
        event->fd = fd;
        return true;
      case SdlWaiter::Result::Event:
        if (s.translate(e, event)) return true;
        continue;
      case SdlWaiter::Result::Gone:
        // SDL's wait fails only when the event system is gone: nothing more will come.
        return false;
    }
  }
}

void WatchFdImpl(void* self, int fd, bool watch) { Self(self).waiter->watch(fd, kPlatformFd, watch); }

}  // namespace sdl_backend

NativeWindow* SdlBackend::State::shownDialogOf(BackendWindow owner) {
  BackendWindow found = 0;
  for (auto& [id, window] : windows)   // in the order of creation: the newest is on top
    if (window.owner == owner && window.shown && !window.gone) found = id;
  if (found == 0) return nullptr;
  NativeWindow* nested = shownDialogOf(found);   // a dialog of the dialog takes the input from it
  return nested != nullptr ? nested : find(found);
}

void SdlBackend::State::dropHeldModifiers() {
  for (SDL_Event next; SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;) {
    if (next.type != SDL_KEYDOWN) return;
    const SDL_Keycode sym = next.key.keysym.sym;
    const bool modifier = sym == SDLK_LALT || sym == SDLK_RALT || sym == SDLK_LCTRL || sym == SDLK_RCTRL ||
                          sym == SDLK_LSHIFT || sym == SDLK_RSHIFT || sym == SDLK_LGUI || sym == SDLK_RGUI;
    if (!modifier) return;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  }
}
