// The request and answer messages between instances, over Unix sequenced-packet sockets (message
// boundaries kept, so one read is one whole message or nothing).
#include "kernel/instance_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/executable_image.h"

namespace kernel {

namespace {

constexpr uint32_t kRequestMagic = 0x54585251;   // "TXRQ"
constexpr uint32_t kAnswerMagic = 0x54585241;    // "TXRA"
// More connections than this waiting for their request means someone is flooding the socket.
constexpr size_t kMaxPending = 16;

struct Request {
  uint32_t magic;
  uint32_t size;
  uint64_t offset;
};

struct AnswerHead {
  uint32_t magic;
  uint32_t size;   // 0: refused
};

bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

}  // namespace

bool RequestInstanceData(const std::string& socketPath, uint64_t offset, size_t size, void* into) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path || size == 0 || size > kMaxRequestBytes)
    return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  // A local connect completes at once or fails at once (a full backlog is a busy instance: no answer).
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && SameUser(fd)) {
    Request request{kRequestMagic, uint32_t(size), offset};
    if (::send(fd, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request)) {
      std::vector<uint8_t> answer(sizeof(AnswerHead) + size + 1);
      for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, int(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t got = ::recv(fd, answer.data(), answer.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        AnswerHead head;
        if (got == ssize_t(sizeof head + size)) {
          std::memcpy(&head, answer.data(), sizeof head);
          if (head.magic == kAnswerMagic && head.size == size) {
            std::memcpy(into, answer.data() + sizeof head, size);
            ok = true;
          }
        }
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

void InstanceServer::start(int listenFd, Watch watch) {
  stop();
  listenFd_ = listenFd;
  watch_ = std::move(watch);
  if (listenFd_ >= 0 && watch_) watch_(listenFd_, true);
}

void InstanceServer::stop() {
  while (!pending_.empty()) drop(pending_.size() - 1);
  if (listenFd_ >= 0 && watch_) watch_(listenFd_, false);
  listenFd_ = -1;   // the registry owns and closes it
  watch_ = nullptr;
}

void InstanceServer::drop(size_t index) {
  int fd = pending_[index].fd;
  if (watch_) watch_(fd, false);
  ::close(fd);
  pending_.erase(pending_.begin() + ptrdiff_t(index));
}

void InstanceServer::dropExpired() {
  auto now = std::chrono::steady_clock::now();
  for (size_t i = pending_.size(); i-- > 0;)
    if (pending_[i].deadline <= now) drop(i);
}

bool InstanceServer::readable(int fd) {
  if (listenFd_ < 0) return false;
  dropExpired();
  if (fd == listenFd_) {
    for (int accepted = 0; accepted < int(kMaxPending); ++accepted) {
      int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (connection < 0) break;
      if (!SameUser(connection) || pending_.size() >= kMaxPending) {
        ::close(connection);
        continue;
      }
      pending_.push_back({connection, std::chrono::steady_clock::now() + kAnswerWait});
      if (watch_) watch_(connection, true);
    }
    return true;
  }
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].fd != fd) continue;
    answer(fd);
    drop(i);
    return true;
  }
  return false;
}

void InstanceServer::answer(int fd) {
  Request request{};
  ssize_t got = ::recv(fd, &request, sizeof request, MSG_DONTWAIT | MSG_TRUNC);
  if (got != ssize_t(sizeof request) || request.magic != kRequestMagic) return;
  // Only the executable's own data, and only a range that lies wholly inside it.
  const void* data = request.size <= kMaxRequestBytes ? DataAt(request.offset, request.size) : nullptr;
  std::vector<uint8_t> answer(sizeof(AnswerHead) + (data ? request.size : 0));
  AnswerHead head{kAnswerMagic, data ? request.size : 0};
  std::memcpy(answer.data(), &head, sizeof head);
  if (data) std::memcpy(answer.data() + sizeof head, data, request.size);
  ::send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace kernel
