// fork and exec with pipes; the capabilities are dropped from the bounding set, which an exec as root
// cannot get back.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/capability.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/headless_run.h"

// Runs a child on two pipes and a scratch file: the constructor forks, write feeds standard input,
// readLine cuts standard output into lines through pending_, and finish reaps the child and only
// then loads its standard error from the file. status_ stays -2 until finish has reaped the child;
// kill and the destructor test it, so no signal goes to a process id already given back. RunChild
// shows the order of calls: write, closeInput, readLine until nullopt, finish, errors.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  static std::atomic<int> counter{0};
  errorFile_ = ScratchPath("child" + std::to_string(counter++) + ".err");
  int in[2], out[2];
  // O_CLOEXEC keeps these ends out of programs started later, where a stray copy of a write end
  // would hold back the reader's end of file. The copies dup2 makes in the child do not carry the
  // flag, so they survive the exec.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  // A child that dies early must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int err = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
    if (options.obeyFilePermissions && geteuid() == 0) {
      if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
          prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
        _exit(126);
      }
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit rather than exit, which would run static destructors in the forked copy and so remove
    // the scratch folder the parent still uses.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && status_ == -2) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

void ChildProcess::write(const std::string& text) {
  if (in_ < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(in_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

void ChildProcess::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (out_ < 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char buffer[4096];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      close(out_);
      out_ = -1;
      if (pending_.empty()) return std::nullopt;
      // An unfinished last line is completed here so that the next pass returns it: output "a\nb"
      // gives a, then b, then nullopt.
      pending_ += '\n';
      continue;
    }
    pending_.append(buffer, size_t(n));
  }
}

void ChildProcess::kill(int signal) {
  if (pid_ > 0 && status_ == -2) ::kill(pid_, signal);
}

int ChildProcess::finish() {
  closeInput();
  if (pid_ <= 0) return -2;
  if (status_ == -2) {
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errorFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    errors_ = text.str();
  }
  return status_;
}

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options, const std::string& input) {
  ChildProcess child(argv, options);
  child.write(input);
  child.closeInput();
  ChildResult result;
  while (std::optional<std::string> line = child.readLine()) result.lines.push_back(*line);
  result.status = child.finish();
  result.errors = child.errors();
  return result;
}
