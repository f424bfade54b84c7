// What the SDL backend's parts share: its state and the functions of its table. Each part lives in a file
// of its own: the windows (sdl_windows.cpp), the events and the wait (sdl_events.cpp), cursors and icons
// (sdl_images.cpp), the clipboard (sdl_clipboard.cpp); start-up and the table in sdl_backend.cpp.
#ifndef TALLIX_SDL_BACKEND_STATE_H
#define TALLIX_SDL_BACKEND_STATE_H

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdl_backend.h"
#include "sdl_wait.h"
#include "sdl_wayland.h"
#include "sdl_x11.h"
#ifdef TALLIX_SDL_WITH_XLIB
#include "x11_clipboard.h"
#endif

struct NativeWindow {
  SDL_Window* sdl = nullptr;
  int width = 0, height = 0;   // program pixels
  BackendWindow owner = 0;
  bool shown = false;
  unsigned long x11 = 0;   // the X window behind it (0 when not on X11)
  bool gone = false;       // destroyed by another program: nothing to draw on any more
  // Where SDL has no framebuffer for the screen's visual, the picture drawn through Xlib instead.
  std::unique_ptr<X11Framebuffer> xlib;
  // At scale 1 on an X screen of the picture's own pixels: the platform's picture shown from where it
  // lies, the last one presented (null before the first present), with no framebuffer at all.
  std::unique_ptr<X11DirectPicture> direct;
  const uint32_t* presented = nullptr;
  int presentedStride = 0;
};

struct SdlBackend::State {
  Backend table{};
  int scale = 1;
  // Set once the first main window has fixed the scale to what fits the screen; `scaleOrigin` says where
  // the scale came from, for the message when it does not fit.
  bool scaleFitted = false;
  std::string scaleOrigin;
  std::map<BackendWindow, NativeWindow> windows;
  BackendWindow nextWindow = 1;
  // Cursors by the hash of their image: the program sets its cursor on every mouse move, and building an
  // SDL cursor each time would be wasteful.
  std::unordered_map<uint64_t, SDL_Cursor*> cursors;
  // The desktop's own arrow, made when first needed. SDL's default cursor on X11 is no cursor of the
  // window's own, which shows whatever the root window has: on a bare X server, its X-shaped cursor.
  SDL_Cursor* arrow = nullptr;
  std::vector<uint32_t> scaled;   // scratch rows for present at scales above 1
  bool quitSeen = false;
  bool anyShown = false;
  // Waits for SDL's events and the watched descriptors together; null before SDL's video is up.
  std::unique_ptr<SdlWaiter> waiter;
#ifdef TALLIX_SDL_WITH_XLIB
  // On X11, on a connection of its own that the first Copy or Paste opens (x11Clipboard): a run that
  // uses neither holds no second connection. Null elsewhere, and where it could not connect: SDL's
  // clipboard serves.
  std::unique_ptr<X11Clipboard> clipboard;
  bool clipboardPending = false;   // on X11, until the first Copy or Paste
  X11Clipboard* x11Clipboard();
#endif
  // Paste on Wayland, through the first window shown; Copy goes through SDL's clipboard.
  std::unique_ptr<WaylandClipboard> waylandClipboard;

  ~State();

  NativeWindow* find(BackendWindow id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
  }

  BackendWindow fromSdl(Uint32 sdlId) const {
    for (const auto& [id, window] : windows)
      if (SDL_GetWindowID(window.sdl) == sdlId) return id;
    return 0;
  }

  // Copies the area (x, y, w, h) of a picture, in program pixels (`pixels` at its (0, 0), `stride` pixels
  // a row), to the window's framebuffer as scale × scale blocks and shows it. The framebuffer (or, for a
  // `direct` window, the platform's picture) is what an exposed window is shown again from at once,
  // before the program draws it again.
  void show(NativeWindow& window, const uint32_t* pixels, int stride, int x, int y, int w, int h);
  // Shows the whole picture again, as it was last presented (white before the first present).
  void showAll(NativeWindow& window);

  SDL_Cursor* cursorFor(const BackendImage& image);

  // SDL reports what a key types as a text event right behind the key's own (while text input is on):
  // the character of the key press just taken, or 0.
  char32_t typedCharacter();
  // Fills *event from an SDL event; false for events the platform has no use for.
  bool translate(const SDL_Event& e, BackendEvent* event);
  // Another program destroyed the X window `x11` (0: none). A dialog so destroyed is closed as its
  // close button would; a main window so destroyed leaves the program nothing to show, so it ends the
  // input, and the platform closes what is left, topmost first, and the program ends as a close does.
  bool destroyedFromOutside(unsigned long x11, BackendEvent* event);
  // The shown dialog, of `owner` or of a dialog of it, that takes the input while `owner` waits for it;
  // null when none is open.
  NativeWindow* shownDialogOf(BackendWindow owner);
  // SDL follows a window's gaining the keyboard with presses of the keys held at that moment, which
  // were pressed elsewhere: Alt held from an Alt+F4 that closed a dialog would come as Alt alone to its
  // owner, and open the menu bar. The modifiers among them, queued right behind, are dropped.
  void dropHeldModifiers();
};

// The parts' functions: the table's, by the part that holds them, and the way from the table's `self` back
// to the state.
namespace sdl_backend {

inline SdlBackend::State& Self(void* self) { return *static_cast<SdlBackend::State*>(self); }

// Who watches a descriptor (SdlWaiter tags): the platform's are reported as Readable events; our
// clipboard connection is served and the signal pipe ends the input, both inside the wait.
constexpr int kPlatformFd = 0;
constexpr int kClipboardFd = 1;
constexpr int kQuitSignalFd = 2;

BackendWindow CreateWindowImpl(void* self, const BackendWindowDesc* desc);
void DestroyWindowImpl(void* self, BackendWindow id);
void ShowWindowImpl(void* self, BackendWindow id, bool shown);
void PresentImpl(void* self, BackendWindow id, const uint32_t* pixels, int stride, int x, int y, int w, int h);
void WindowPositionImpl(void* self, BackendWindow id, int* x, int* y);

bool WaitEventImpl(void* self, BackendEvent* event);
void WatchFdImpl(void* self, int fd, bool watch);

void SetCursorImpl(void* self, const BackendImage* image);
void SetIconImpl(void* self, BackendWindow id, const BackendImage* icon);

bool GetClipboardTextImpl(void* self, std::string* utf8);
void SetClipboardTextImpl(void* self, const std::string& utf8);
void ClearClipboardImpl(void* self);

}  // namespace sdl_backend

#endif  // TALLIX_SDL_BACKEND_STATE_H
