// Requests between instances, both ends in this process: the answering side runs on a thread of its own
// as another instance's message wait would. Only whole ranges inside the executable's data are answered,
// and a peer that sends rubbish, or nothing, does not stop the next request from being answered.
#include "kernel/instance_link.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/executable_image.h"

namespace {

int g_probe[4] = {11, 22, 33, 44};

class InstanceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In /tmp itself, whatever TMPDIR says: a socket's path must stay short.
    char pattern[] = "/tmp/tallix-link-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/1.sock";
    listen_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    ASSERT_EQ(bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listen_, 8), 0);
    server_.start(listen_, [this](int fd, bool watch) {
      auto& list = watched_;
      list.erase(std::remove(list.begin(), list.end(), fd), list.end());
      if (watch) list.push_back(fd);
    });
    thread_ = std::thread([this] {
      while (!stop_) {
        std::vector<pollfd> fds;
        for (int fd : watched_) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 20) <= 0) continue;
        for (const pollfd& p : fds)
          if (p.revents) server_.readable(p.fd);
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    thread_.join();
    server_.stop();
    close(listen_);
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }

  std::string folder_, path_;
  int listen_ = -1;
  kernel::InstanceServer server_;
  std::vector<int> watched_;   // only the server's thread touches it once it runs
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(InstanceLinkTest, AnswersRangesInsideTheDataAndRefusesTheRest) {
  std::optional<uint64_t> offset = kernel::DataOffset(&g_probe[1], 2 * sizeof(int));
  ASSERT_TRUE(offset);
  int got[2] = {0, 0};
  ASSERT_TRUE(kernel::RequestInstanceData(path_, *offset, sizeof got, got));
  EXPECT_EQ(got[0], 22);
  EXPECT_EQ(got[1], 33);

  int local = 5;
  EXPECT_FALSE(kernel::DataOffset(&local, sizeof local)) << "a stack variable is no instance data";
  const uint64_t refused[] = {0, ~uint64_t(0) - 1, *offset + (uint64_t(1) << 40)};
  for (uint64_t bad : refused) EXPECT_FALSE(kernel::RequestInstanceData(path_, bad, 2, got)) << bad;
  EXPECT_FALSE(kernel::RequestInstanceData(path_, *offset, 0, got));
  EXPECT_FALSE(kernel::RequestInstanceData(path_, *offset, kernel::kMaxRequestBytes + 1, got));
  EXPECT_FALSE(kernel::RequestInstanceData(folder_ + "/none.sock", *offset, 2, got));
}

TEST_F(InstanceLinkTest, RubbishAndSilentPeersDoNotStopTheAnswers) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path_.c_str());
  std::vector<int> peers;
  for (const char* message : std::initializer_list<const char*>{"abc", "", nullptr}) {
    int peer = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (message) send(peer, message, std::strlen(message), MSG_NOSIGNAL);
    peers.push_back(peer);
  }
  std::optional<uint64_t> offset = kernel::DataOffset(&g_probe[3], sizeof(int));
  ASSERT_TRUE(offset);
  int got = 0;
  ASSERT_TRUE(kernel::RequestInstanceData(path_, *offset, sizeof got, &got));
  EXPECT_EQ(got, 44);
  for (int peer : peers) close(peer);
}

}  // namespace
