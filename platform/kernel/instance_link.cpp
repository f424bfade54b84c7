// The requests and answers between instances, over Unix sequenced-packet sockets (message boundaries
// kept, so one read is one whole message or nothing), and the socket an instance listens on.
#include "kernel/instance_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/executable_image.h"

namespace kernel {

namespace {

// More connections than this waiting for their request means someone is flooding the socket.
constexpr size_t kMaxPending = 16;

bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

}  // namespace

bool RequestInstanceData(const std::string& socketPath, uint64_t offset, size_t size, void* into,
                         std::chrono::milliseconds wait) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path || size == 0 || size > kMaxRequestBytes)
    return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  auto deadline = std::chrono::steady_clock::now() + wait;
  // A local connect completes at once or fails at once (a full backlog is a busy instance: no answer).
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && SameUser(fd)) {
    std::vector<uint8_t> request = EncodeRequest({offset, uint32_t(size)});
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
      // One byte more than the answer can be, so that a longer one shows as too long, not as cut.
      std::vector<uint8_t> answer(kAnswerHeadBytes + size + 1);
      for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, int(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t got = ::recv(fd, answer.data(), answer.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        ok = got > 0 && DecodeAnswer(answer.data(), size_t(got), size, into);
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

int ListeningSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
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
  uint8_t message[kRequestBytes];
  ssize_t got = ::recv(fd, message, sizeof message, MSG_DONTWAIT | MSG_TRUNC);
  std::optional<InstanceRequest> request = got > 0 ? DecodeRequest(message, size_t(got)) : std::nullopt;
  if (!request) return;
  // Only the executable's own data, and only a range that lies wholly inside it.
  const void* data = request->size <= kMaxRequestBytes ? DataAt(request->offset, request->size) : nullptr;
  std::vector<uint8_t> answer = EncodeAnswer(data, request->size);
  ::send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace kernel
