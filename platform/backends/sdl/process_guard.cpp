// The desktop program's signal handlers and start-up alarm. Everything a handler touches is prepared
// beforehand: it only writes to a pipe or to stderr and ends the process.
#include "process_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_windowUp = 0;
volatile sig_atomic_t g_asked = 0;   // the loop has been asked to end
char g_program[64];
bool g_guarded = false;
// The alarm's whole line, written as it stands from the handler.
char g_noAnswer[384];
size_t g_noAnswerLength = 0;

void OnQuitSignal(int) {
  // Before the window is up nobody would read the pipe; once the loop has been asked, a second signal
  // means the user does not want to wait for it.
  if (!g_windowUp || g_asked) _exit(g_windowUp ? 0 : 1);
  g_asked = 1;
  int saved = errno;
  char byte = 'q';
  (void)!write(g_pipe[1], &byte, 1);
  errno = saved;
}

void OnAlarm(int) {
  (void)!write(STDERR_FILENO, g_noAnswer, g_noAnswerLength);
  _exit(1);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Library calls interrupted by the handler carry on; our own poll sees EINTR and looks at the pipe.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void GuardProcess(const char* program) {
  if (g_guarded) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  g_guarded = true;
  std::snprintf(g_program, sizeof g_program, "%s", program);
  const char* display = std::getenv("DISPLAY");
  int n = std::snprintf(g_noAnswer, sizeof g_noAnswer,
                        "%s: cannot open display \"%.256s\" (no answer within %d seconds)\n", g_program,
                        display != nullptr ? display : "", DisplayAnswerSeconds);
  g_noAnswerLength = n < 0 ? 0 : std::min(size_t(n), sizeof g_noAnswer - 1);

  Handle(SIGTERM, OnQuitSignal);
  Handle(SIGINT, OnQuitSignal);
  Handle(SIGALRM, OnAlarm);
  itimerval alarm{};
  alarm.it_value.tv_sec = DisplayAnswerSeconds;
  setitimer(ITIMER_REAL, &alarm, nullptr);
}

void DisplayAnswered() {
  if (!g_guarded) return;
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, SIG_DFL);
}

void WindowIsUp() {
  if (g_guarded && g_pipe[1] >= 0) g_windowUp = 1;
}

int QuitSignalDescriptor() { return g_pipe[0]; }

bool TakeQuitSignal() {
  if (g_pipe[0] < 0) return false;
  bool any = false;
  char bytes[16];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) any = true;
  return any;
}

const char* GuardedProgram() { return g_guarded ? g_program : nullptr; }
