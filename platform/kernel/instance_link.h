// Requests between instances of a module: one instance asks another for bytes of its data segment
// (GetInstanceData), and the other answers from its message wait. Each request is one connection to the
// answering instance's socket carrying one message each way (the messages are in module_formats.h). The
// answering side never blocks: it takes what has arrived and drops whatever is malformed, late or from
// another user.
#ifndef TALLIX_PLATFORM_INSTANCE_LINK_H
#define TALLIX_PLATFORM_INSTANCE_LINK_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/module_formats.h"

namespace kernel {

// How long an asking instance waits for the answer.
constexpr auto kAnswerWait = std::chrono::milliseconds(2000);

// Copies `size` bytes at `offset` of the data segment of the instance listening at `socketPath` into
// `into`; false when it does not answer within `wait`, refuses, or answers anything but exactly that.
bool RequestInstanceData(const std::string& socketPath, uint64_t offset, size_t size, void* into,
                         std::chrono::milliseconds wait = kAnswerWait);

// A new listening socket (non-blocking, mode 0600) bound at `path`, replacing whatever was there; -1 when
// it cannot be made.
int ListeningSocket(const std::string& path);

// The answering side. `watch` adds or removes a descriptor from what the message wait watches.
class InstanceServer {
 public:
  using Watch = std::function<void(int fd, bool watch)>;
  void start(int listenFd, Watch watch);
  void stop();
  // The descriptor can be read: takes new connections or answers a request. False for a descriptor that
  // is not the server's.
  bool readable(int fd);

 private:
  struct Pending {
    int fd;
    std::chrono::steady_clock::time_point deadline;
  };
  void answer(int fd);
  void drop(size_t index);
  void dropExpired();

  int listenFd_ = -1;
  Watch watch_;
  std::vector<Pending> pending_;   // connections whose request has not arrived yet
};

}  // namespace kernel

#endif  // TALLIX_PLATFORM_INSTANCE_LINK_H
