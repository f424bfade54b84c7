// Rows of start-up time and peak memory: the desktop program and the classic X11 calculator launched in
// turn in an X server of the bench's own. A launch counts as started at the last pixel it draws before
// the screen stays still (X DAMAGE on the root window sees every drawing request); its peak resident
// memory is read from /proc right then.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "measure.h"

extern char** environ;

namespace bench {
namespace {

// No drawing for this long after the window was mapped: the program has finished its first paint.
constexpr double kQuietMs = 400;
constexpr double kGiveUpMs = 15000;

double Millis(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int stdoutFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr), envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// VmHWM of a running process in kB, 0 when it cannot be read.
double PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

class Server {
 public:
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, fds[1]);
    close(fds[1]);
    if (pid_ <= 0) return close(fds[0]), false;
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) return false;
    int error;
    if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) return false;
    root_ = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    damage_ = XDamageCreate(dpy_, root_, XDamageReportNonEmpty);
    XSync(dpy_, False);
    return true;
  }

  ~Server() {
    if (dpy_) XCloseDisplay(dpy_);
    End(pid_);
  }

  const std::string& display() const { return display_; }

  // Launches argv and waits until its window is mapped and the screen has been still for kQuietMs.
  // Gives the time from launch to the last drawing in ms and the peak memory then in kB; false on failure.
  bool launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, double* ms, double* kb) {
    drain(50);
    Clock::time_point start = Clock::now();
    pid_t pid = Spawn(argv, env);
    if (pid <= 0) return false;
    bool mapped = false;
    Clock::time_point lastDrawn = start;
    for (;;) {
      Clock::time_point now = Clock::now();
      if (Millis(start, now) > kGiveUpMs) break;
      if (mapped && Millis(lastDrawn, now) >= kQuietMs) break;
      if (!XPending(dpy_)) {
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 5);
        continue;
      }
      XEvent event;
      XNextEvent(dpy_, &event);
      if (event.type == MapNotify) mapped = true, lastDrawn = Clock::now();
      if (event.type == damageEvent_ + XDamageNotify) {
        lastDrawn = Clock::now();
        XDamageSubtract(dpy_, damage_, None, None);
      }
    }
    *kb = PeakKb(pid);
    *ms = Millis(start, lastDrawn);
    End(pid);
    return mapped;
  }

 private:
  // Takes the events of a program just ended (its unmap and the screen repainted) before the next launch.
  void drain(int ms) {
    Clock::time_point start = Clock::now();
    while (Millis(start, Clock::now()) < ms) {
      while (XPending(dpy_)) {
        XEvent event;
        XNextEvent(dpy_, &event);
      }
      usleep(2000);
    }
    XDamageSubtract(dpy_, damage_, None, None);
    XSync(dpy_, False);
    while (XPending(dpy_)) {
      XEvent event;
      XNextEvent(dpy_, &event);
    }
  }

  pid_t pid_ = -1;
  std::string display_;
  Display* dpy_ = nullptr;
  Window root_ = 0;
  Damage damage_ = 0;
  int damageEvent_ = 0;
};

}  // namespace

bool StartupRows(std::vector<Row>& rows, const std::string& program, int launches) {
  std::fprintf(stderr, "bench: %d launches each of %s and xcalc -rpn\n", launches, program.c_str());
  Server server;
  if (!server.start()) {
    std::fprintf(stderr, "bench: no Xvfb with the DAMAGE extension (scripts/deps installs it)\n");
    return false;
  }
  std::vector<std::string> env = {"DISPLAY=" + server.display(), "TALLIX_SCALE=1"};
  std::vector<double> ours, theirs, oursKb, theirsKb;
  for (int i = 0; i < launches; ++i) {
    double ms, kb;
    if (!server.launch({program}, env, &ms, &kb)) {
      std::fprintf(stderr, "bench: %s showed no window\n", program.c_str());
      return false;
    }
    ours.push_back(ms), oursKb.push_back(kb);
    if (std::getenv("TALLIX_BENCH_EACH")) std::fprintf(stderr, "tallix %.1f ms %.0f kB\n", ms, kb);
    if (!server.launch({"xcalc", "-rpn"}, env, &ms, &kb)) {
      std::fprintf(stderr, "bench: xcalc -rpn showed no window (x11-apps)\n");
      return false;
    }
    theirs.push_back(ms), theirsKb.push_back(kb);
    if (std::getenv("TALLIX_BENCH_EACH")) std::fprintf(stderr, "xcalc  %.1f ms %.0f kB\n", ms, kb);
  }
  rows.push_back(Row{"start-up to the window painted", "xcalc -rpn", Median(ours), Median(theirs), "ms", 0.5});
  rows.push_back(Row{"peak resident memory after start-up", "xcalc -rpn", Median(oursKb) / 1024,
                     Median(theirsKb) / 1024, "MB", 1.8});
  return true;
}

}  // namespace bench
