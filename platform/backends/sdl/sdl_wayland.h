// The few things the backend asks of a Wayland desktop that SDL2 does not do, or does unsafely: whether
// the compositor has an input seat at all (SDL2 crashes on starting without one), and the clipboard's
// text read with the same bounds as on X (SDL2 reads the whole offer, however large, and waits as long
// as its owner takes). Without libwayland-client they do nothing.
#ifndef TALLIX_SDL_WAYLAND_H
#define TALLIX_SDL_WAYLAND_H

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>

// False when the compositor at `display` (WAYLAND_DISPLAY's value; nullptr for the default) answers but
// offers no input seat. True when it has one, and also when it cannot be reached (SDL then says why).
bool WaylandHasSeat(const char* display);

// Makes the shown window `dialog` a child of the shown window `owner` (xdg_toplevel.set_parent), which
// SDL2 does not on Wayland: the compositor then keeps it with its owner, and above it where its own rules
// say so (the protocol cannot insist). Nothing off Wayland.
void KeepWithOwner(SDL_Window* dialog, SDL_Window* owner);

class WaylandClipboard {
 public:
  // Through SDL's own data device, heard of since SDL started (the compositor hands the clipboard only
  // to the client that has the keyboard, through the device it serves). Null off Wayland, or when SDL
  // made no data device.
  static std::unique_ptr<WaylandClipboard> open(SDL_Window* window);
  ~WaylandClipboard();
  WaylandClipboard(const WaylandClipboard&) = delete;
  WaylandClipboard& operator=(const WaylandClipboard&) = delete;

  // The clipboard's text, at most `limit` bytes of it and cut between characters, read from the
  // owner's pipe for at most 250 ms; the rest is never read. False on no text, on a text not finished in
  // time, and on our own empty one.
  bool read(std::string* utf8, size_t limit);
  // Call as SDL is given `text` for the clipboard: until another client takes the clipboard, read()
  // hands out this text itself (SDL would answer our own request only from its event loop).
  void copied(const std::string& text);

  struct State;

 private:
  explicit WaylandClipboard(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_SDL_WAYLAND_H
