// Waiting for SDL's events and for file descriptors at once. SDL2 can wait only for its own events, so a
// helper thread polls the watched descriptors and wakes SDL_WaitEvent with an event of its own when one
// of them can be read; the descriptors are then reported on the thread that waits, never handled on the
// helper thread. Any part of the backend may watch descriptors here (the platform's through watchFd,
// the backend's own connections or pipes); each is reported to whoever asked, by its tag.
#ifndef TALLIX_SDL_WAIT_H
#define TALLIX_SDL_WAIT_H

#include <SDL.h>

#include <memory>

class SdlWaiter {
 public:
  // Call after SDL's video is up (the wake-up event is registered with SDL). ok() is false when the
  // thread or its pipe could not be made; wait() then waits for SDL's events alone.
  SdlWaiter();
  ~SdlWaiter();
  SdlWaiter(const SdlWaiter&) = delete;
  SdlWaiter& operator=(const SdlWaiter&) = delete;
  bool ok() const;

  // Starts (watch true) or stops watching fd for reading; `tag` says who asked and comes back with it.
  // Watching an fd again replaces its tag. The waiter never reads, writes or closes a watched fd.
  void watch(int fd, int tag, bool watch);

  enum class Result { Event, Readable, Gone };
  // Blocks until SDL has an event (Event, *event filled) or a watched fd can be read (Readable, *fd and
  // *tag set); Gone when SDL's event system has ended. Ready descriptors and SDL's events take turns, so
  // a descriptor that stays readable cannot starve the input.
  Result wait(SDL_Event* event, int* fd, int* tag);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_SDL_WAIT_H
