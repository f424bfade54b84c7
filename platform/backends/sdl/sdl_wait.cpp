// The waiter behind the SDL backend's waitEvent: SDL's own wait, woken by a helper thread that polls the
// watched descriptors. The thread only tells; the descriptors are checked again and reported on the
// waiting thread, so whoever watches one handles it on the program's own thread.
#include "sdl_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the waiting thread writes to the helper's control pipe.
constexpr char kRearm = 'a';    // the last wake-up was seen: watch the descriptors again
constexpr char kChanged = 'c';  // the set of descriptors changed
constexpr char kQuit = 'q';

bool Ready(short revents) { return (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

struct SdlWaiter::State {
  std::mutex mutex;
  std::vector<std::pair<int, int>> watched;   // (fd, tag), guarded by mutex
  int control[2] = {-1, -1};
  Uint32 wakeType = Uint32(-1);
  std::thread helper;
  // Set by the helper when it has pushed a wake-up and stopped watching until it is rearmed.
  std::atomic<bool> waiting{false};
  bool readableLast = false;   // the last wait() reported a descriptor: SDL's events go first next
  size_t rotate = 0;           // where the search for a ready descriptor starts, for fairness

  void tell(char what) const {
    // The pipe is non-blocking; a full pipe already holds a wake-up for the helper.
    ssize_t written = ::write(control[1], &what, 1);
    (void)written;
  }

  void run() {
    bool armed = true;
    for (;;) {
      std::vector<pollfd> fds{{control[0], POLLIN, 0}};
      if (armed) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [fd, tag] : watched) fds.push_back({fd, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) {
        char commands[64];
        ssize_t n = ::read(control[0], commands, sizeof commands);
        if (n == 0) return;
        for (ssize_t i = 0; i < n; ++i) {
          if (commands[i] == kQuit) return;
          if (commands[i] == kRearm) armed = true;
        }
        continue;
      }
      bool any = false;
      for (size_t i = 1; i < fds.size(); ++i) any = any || Ready(fds[i].revents);
      if (!any) continue;
      armed = false;
      waiting = true;
      SDL_Event wake{};
      wake.type = wakeType;
      SDL_PushEvent(&wake);
    }
  }

  // A watched descriptor that can be read now, taking turns among them.
  bool readyNow(int* fd, int* tag) {
    std::vector<std::pair<int, int>> list;
    {
      std::lock_guard<std::mutex> lock(mutex);
      list = watched;
    }
    if (list.empty()) return false;
    std::vector<pollfd> fds;
    for (const auto& [f, t] : list) fds.push_back({f, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 0) <= 0) return false;
    for (size_t k = 0; k < fds.size(); ++k) {
      size_t i = (rotate + k) % fds.size();
      if (!Ready(fds[i].revents)) continue;
      rotate = i + 1;
      *fd = list[i].first;
      *tag = list[i].second;
      return true;
    }
    return false;
  }

  // SDL's next event that is not our wake-up, without blocking.
  bool pollSdl(SDL_Event* event) {
    while (SDL_PollEvent(event)) {
      if (event->type != wakeType) return true;
    }
    return false;
  }
};

SdlWaiter::SdlWaiter() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.wakeType = SDL_RegisterEvents(1);
  if (s.wakeType == Uint32(-1)) return;
  if (::pipe2(s.control, O_CLOEXEC | O_NONBLOCK) != 0) {
    s.control[0] = s.control[1] = -1;
    return;
  }
  try {
    s.helper = std::thread([&s] { s.run(); });
  } catch (...) {
    ::close(s.control[0]);
    ::close(s.control[1]);
    s.control[0] = s.control[1] = -1;
  }
}

SdlWaiter::~SdlWaiter() {
  State& s = *state_;
  if (s.helper.joinable()) {
    s.tell(kQuit);
    s.helper.join();
  }
  for (int fd : s.control)
    if (fd >= 0) ::close(fd);
}

bool SdlWaiter::ok() const { return state_->helper.joinable(); }

void SdlWaiter::watch(int fd, int tag, bool on) {
  State& s = *state_;
  if (fd < 0 || !ok()) return;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto& list = s.watched;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->first != fd) continue;
      list.erase(it);
      break;
    }
    if (on) list.emplace_back(fd, tag);
  }
  s.tell(kChanged);
}

SdlWaiter::Result SdlWaiter::wait(SDL_Event* event, int* fd, int* tag) {
  State& s = *state_;
  if (!ok()) return SDL_WaitEvent(event) ? Result::Event : Result::Gone;
  for (;;) {
    bool sdlFirst = s.readableLast;
    if (sdlFirst && s.pollSdl(event)) {
      s.readableLast = false;
      return Result::Event;
    }
    if (s.readyNow(fd, tag)) {
      s.readableLast = true;
      return Result::Readable;
    }
    if (!sdlFirst && s.pollSdl(event)) {
      s.readableLast = false;
      return Result::Event;
    }
    // Nothing ready: let the helper watch again, then sleep in SDL until input or its wake-up.
    if (s.waiting.exchange(false)) s.tell(kRearm);
    if (!SDL_WaitEvent(event)) return Result::Gone;
    if (event->type == s.wakeType) continue;
    s.readableLast = false;
    return Result::Event;
  }
}
