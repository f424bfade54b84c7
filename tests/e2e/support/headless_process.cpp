// Fork, exec and pipes for a tallix-headless process the test talks to.
#include "support/headless_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/headless_run.h"

// Starts tallix-headless on two pipes, with standard error going to a scratch file, and lets the
// caller alternate send and line while it runs. Output gathers in pending_ until a whole line is
// there. status_ is empty until wait has reaped the process; the destructor and signal act only
// while it is empty, and later calls of wait return the kept value, since an exit status can be
// collected only once.
HeadlessProcess::HeadlessProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  static std::atomic<int> counter{0};
  errPath_ = ScratchPath("process" + std::to_string(counter++) + ".err");
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv{TALLIX_HEADLESS_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ == 0) {
    int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (err >= 0) dup2(err, 2);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when execv fails. _exit skips the static destructors, one of which would delete
    // the scratch folder the parent is using.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
  // A process that has ended must not end the test with SIGPIPE when it is sent more.
  ::signal(SIGPIPE, SIG_IGN);
}

HeadlessProcess::~HeadlessProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    wait(std::chrono::seconds(10));
  }
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
}

void HeadlessProcess::send(const std::string& lines) {
  size_t put = 0;
  while (input_ >= 0 && put < lines.size()) {
    ssize_t n = write(input_, lines.data() + put, lines.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    put += size_t(n);
  }
}

void HeadlessProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

std::optional<std::string> HeadlessProcess::line(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Buffered lines are served before the deadline or the end of output is looked at: if
    // "a\nb\nc" is the last output, a and b are still returned, while c, lacking its '\n', stays
    // in pending_.
    if (size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string text = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return text;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (output_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd p{output_, POLLIN, 0};
    // A poll that times out or is interrupted goes round again, and the time left is worked out
    // from the one deadline, so output arriving in pieces cannot stretch the wait.
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char chunk[4096];
    ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0) {
      close(output_);
      output_ = -1;
    } else {
      pending_.append(chunk, size_t(n));
    }
  }
}

std::optional<int> HeadlessProcess::wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The test comes after the body, so even a zero timeout checks once whether the process has
  // ended.
  do {
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

void HeadlessProcess::signal(int number) {
  if (pid_ > 0 && !status_) kill(pid_, number);
}

std::string HeadlessProcess::errors() const {
  std::ifstream in(errPath_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
