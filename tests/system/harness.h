// What the system tests stand on: an Xvfb server of their own for each test, child processes (the program,
// xdotool, xclip, tallix-headless) that are always ended, window lookup and capture through Xlib, and PNG
// reading for the driver's reference screenshots.
#ifndef TALLIX_TESTS_SYSTEM_HARNESS_H
#define TALLIX_TESTS_SYSTEM_HARNESS_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// A picture as the tests compare them: 0x00RRGGBB, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  bool operator==(const Picture&) const = default;
};

// Each program pixel as a scale × scale block, as the desktop backend shows it.
Picture Enlarged(const Picture& picture, int scale);
std::optional<Picture> ReadPng(const std::string& path);
bool WritePng(const Picture& picture, const std::string& path);
// A one-line account of where two pictures differ, for failure messages.
std::string Difference(const Picture& a, const Picture& b);

// Environment changes for a child: a value of nullopt removes the variable.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// A child process that gets `input` as its whole standard input and whose stdout and stderr are collected. The destructor kills it (SIGKILL) if it still
// runs, and always reaps it.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& input = {},
        bool collectOutput = true);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running();
  // Waits at most `timeout` for the child to end; its exit status, or -1 for a signal, nullopt when it
  // still runs.
  std::optional<int> wait(Millis timeout);
  void kill();
  // Collects, without waiting, what the child has written so far; returns all its output until now.
  const std::string& outSoFar();
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  void drain(int timeoutMs);
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::optional<int> status_;
  std::string out_, err_;
};

struct RunResult {
  int status = -2;   // exit status; -1 killed by a signal; -2 did not end in time (then killed)
  std::string out, err;
};
RunResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env, Millis timeout = 10s,
              const std::string& input = {});

// An executable on PATH, or empty.
std::string FindTool(const std::string& name);

// Polls `done` every 20 ms until it returns true or `timeout` passes; returns its last result.
bool WaitFor(const std::function<bool()>& done, Millis timeout = 10s);

// Waits until the process sleeps and has used no processor time for 100 ms: it has handled its input and
// is waiting for more. False on timeout or when the process is gone.
bool WaitIdle(pid_t pid, Millis timeout = 10s);
// The processor time the process has used so far (user and system), in clock ticks; nullopt when it is
// gone.
std::optional<unsigned long long> ProcessorTicks(pid_t pid);

struct _XDisplay;

// An Xvfb server on a display number it picks itself (-displayfd), 1024 × 768 × 24 unless `screen` (Xvfb's
// WIDTHxHEIGHTxDEPTH) says otherwise, no window manager, with this test's own Xlib connection to it. The
// destructor stops the server.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::vector<std::string>& extraArgs = {}, const std::string& screen = "1024x768x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return x_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }   // ":N"
  // The environment children need to reach this display.
  EnvChanges env() const;

  // The viewable top-level window whose title is exactly `title` (other than `except`); 0 when there is
  // none.
  unsigned long findWindow(const std::string& title, unsigned long except = 0);
  // Waits until such a window is viewable; 0 on timeout.
  unsigned long waitWindow(const std::string& title, Millis timeout = 10s, unsigned long except = 0);
  // The window's own pixels (client area: no window manager draws here), as far as they lie on the
  // screen; nullopt when it is gone or its top-left corner is off the screen.
  std::optional<Picture> capture(unsigned long window);
  // Captures until two captures 60 ms apart agree (the program has finished drawing), at most `timeout`.
  std::optional<Picture> stableCapture(unsigned long window, Millis timeout = 10s);
  // Where the window lies on the screen, and its size.
  bool geometry(unsigned long window, int* x, int* y, int* width, int* height);
  unsigned long transientFor(unsigned long window);
  // Another program's window lies over this one for a moment and takes its pixels along.
  void coverBriefly(unsigned long window);
  // A window property of 32-bit items (CARDINAL, or a type of its own such as _MOTIF_WM_HINTS), such as
  // _NET_WM_ICON; empty when it is not set.
  std::vector<unsigned long> cardinals(unsigned long window, const char* property);
  // The names of the atoms in a window property of type ATOM, such as _NET_WM_WINDOW_TYPE.
  std::vector<std::string> atoms(unsigned long window, const char* property);
  // Replaces the X resources a desktop session publishes on the root window (RESOURCE_MANAGER).
  void setResources(const std::string& text);
  // What a window manager sends when the user clicks the close button.
  void sendDeleteWindow(unsigned long window);
  // The window that owns the selection ("CLIPBOARD", "PRIMARY"); 0 when nobody does.
  unsigned long selectionOwner(const char* selection);
  // Ends the X server at once, as a crash or the end of a desktop session would.
  void killServer();

 private:
  _XDisplay* x_ = nullptr;
  pid_t server_ = -1;
  std::string name_, error_;
};

#endif  // TALLIX_TESTS_SYSTEM_HARNESS_H
