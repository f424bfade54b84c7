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
  // On SDL's own connection, through a window of SDL's Wayland driver: the compositor hands the
  // clipboard only to the client that has the keyboard. Null off Wayland, or without a data device.
  static std::unique_ptr<WaylandClipboard> open(SDL_Window* window);
  ~WaylandClipboard();
  WaylandClipboard(const WaylandClipboard&) = delete;
  WaylandClipboard& operator=(const WaylandClipboard&) = delete;

  // The clipboard's text, at most `limit` bytes of it and cut between characters, read from the
  // owner's pipe for at most 250 ms; the rest is never read. Refused when the compositor would not pass
  // our request on (weston serves only the newest offer it made, which is SDL's own data device's):
  // only SDL's clipboard can read the text then.
  enum class Result { Text, Empty, Refused };
  Result read(std::string* utf8, size_t limit);
  // Call as SDL is given `text` for the clipboard. SDL serves its own offers only from its event loop,
  // which does not run while read() waits; until another client takes the clipboard, read() hands out
  // this text itself.
  void copied(const std::string& text);

  struct State;

 private:
  explicit WaylandClipboard(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_SDL_WAYLAND_H
