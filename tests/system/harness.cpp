// The system tests' harness: Xvfb, child processes, Xlib lookups and capture, PNG files.
#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Runs an X server and other programs as child processes, and looks at the server's windows
// through Xlib. Programs are started with posix_spawn; their output comes back through pipes that
// are emptied while the caller waits, and ended processes are reaped with waitpid. Windows are
// found by title, captured into Picture values with plain RGB pixels, and compared or stored as
// PNG. The waits build on one polling loop with a deadline. A display object owns its server and
// its connection, and the connection has to be closed before the server is stopped.
extern char** environ;

// Integer division maps each target pixel back to its source: at scale 2, columns 0 and 1 read
// source column 0, columns 2 and 3 read column 1.
Picture Enlarged(const Picture& picture, int scale) {
  Picture big;
  big.width = picture.width * scale;
  big.height = picture.height * scale;
  big.pixels.resize(size_t(big.width) * size_t(big.height));
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      big.pixels[size_t(y) * size_t(big.width) + size_t(x)] = picture.at(x / scale, y / scale);
  return big;
}

std::optional<Picture> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;   // as a little-endian uint32_t: 0xAARRGGBB
  Picture picture;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.pixels.resize(size_t(image.width) * size_t(image.height));
  // A row stride of 0 tells libpng that the rows are tightly packed, which is how Picture stores
  // them.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Picture keeps the top byte zero, so alpha is dropped here; otherwise an opaque pixel would
  // never equal a captured one of the same colour.
  for (uint32_t& p : picture.pixels) p &= 0xFFFFFFu;
  return picture;
}

bool WritePng(const Picture& picture, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_BGRA;
  // Pixels carry a zero top byte, which as alpha would make the file fully transparent. The copy
  // is made opaque and the caller's picture stays unchanged.
  std::vector<uint32_t> opaque(picture.pixels);
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  return png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr) != 0;
}

std::string Difference(const Picture& a, const Picture& b) {
  std::ostringstream text;
  // Sizes are compared first because at() checks no bounds: equal sizes make each coordinate below
  // valid in both pictures.
  if (a.width != b.width || a.height != b.height) {
    text << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    return text.str();
  }
  // The scan goes row by row, so the first difference is the leftmost one in the topmost differing
  // row. The old value of count is zero just once, and that is when its position is kept.
  int count = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y) && count++ == 0) firstX = x, firstY = y;
  if (count == 0) return "identical";
  // The hex setting comes after the count and the coordinates, so those stay decimal. Colours have
  // no leading zeros: 0x0000FF prints as ff.
  text << count << " pixels differ, the first at (" << firstX << ", " << firstY << "): " << std::hex
       << a.at(firstX, firstY) << " and " << b.at(firstX, firstY);
  return text.str();
}

namespace {

// Inherited variables named in `changes` are left out first, then those with a value are added.
// With DISPLAY set to ":5" the inherited entry goes and "DISPLAY=:5" is appended; with nullopt it
// is just gone.
std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string key = entry.substr(0, entry.find('='));
    if (changes.count(key) == 0) env.push_back(entry);
  }
  for (const auto& [key, value] : changes)
    if (value) env.push_back(key + "=" + *value);
  return env;
}

// The pointers lead into the strings' own buffers, so the strings must stay alive and unchanged
// until the spawn call has returned. The closing null pointer ends the list, as argv and envp
// require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Sets up the pipes, spawns the program, closes the child's pipe ends here and then writes the
// whole input. If the spawn fails, pid_ stays -1 and started() is false.
Child::Child(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& input,
             bool collectOutput) {
  // A child that ends without reading its input must not take the test down with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With O_CLOEXEC the pipe ends do not leak into other children, where an open copy would hold
  // back the end of file. The dup2 copies on 0, 1 and 2 do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (collectOutput) {
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The spawn call wants writable char pointers, so the arguments are copied into strings that
  // outlive it.
  std::vector<std::string> args(argv), envStrings = Environment(env);
  std::vector<char*> argp = Pointers(args), envp = Pointers(envStrings);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (collectOutput) {
    // The write ends must be closed here: while this process held them, reading would never reach
    // end of file after the child has ended.
    close(out[1]), close(err[1]);
    outFd_ = out[0], errFd_ = err[0];
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
  }
  // Inputs are a few lines at most, well within a pipe's buffer: written whole at once, and the child sees
  // its end of input whether or not anyone waits for it.
  for (size_t done = 0; pid_ > 0 && done < input.size();) {
    ssize_t w = write(in[1], input.data() + done, input.size() - done);
    // When the child has closed its input, write fails with EPIPE because SIGPIPE is ignored, and
    // the rest of the input is dropped.
    if (w <= 0) break;
    done += size_t(w);
  }
  close(in[1]);
}

Child::~Child() {
  // Ends and reaps the child before its pipes are closed.
  kill();
  for (int fd : {outFd_, errFd_})
    if (fd >= 0) close(fd);
}

// Waits up to the timeout for output and then does one read of at most 4096 bytes for each ready
// stream. Callers that want everything have to call it repeatedly.
void Child::drain(int timeoutMs) {
  pollfd fds[3];
  int n = 0;
  if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
  if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
  // With no stream left to poll, sleeping keeps the pace, so the loop in wait() does not spin.
  if (n == 0) {
    std::this_thread::sleep_for(Millis(timeoutMs));
    return;
  }
  if (poll(fds, nfds_t(n), timeoutMs) <= 0) return;
  for (int i = 0; i < n; ++i) {
    // Any event counts, not only POLLIN: a hang-up without data must also reach read, which then
    // returns 0 and closes the stream.
    if (fds[i].revents == 0) continue;
    char buffer[4096];
    ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
    std::string& sink = fds[i].fd == outFd_ ? out_ : err_;
    if (r > 0) {
      sink.append(buffer, size_t(r));
    } else if (r == 0 || errno != EAGAIN) {
      // Setting the member to -1 marks the stream as finished; wait() stops draining once both
      // are.
      close(fds[i].fd);
      (fds[i].fd == outFd_ ? outFd_ : errFd_) = -1;
    }
  }
}

bool Child::running() {
  // A stored status means the child has been reaped. Its pid may by then belong to another
  // process, so it is not waited for again.
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child runs, and its pid once it has ended, which also
  // reaps it. The status has to be kept then, as it can be had only once.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return true;
}

std::optional<int> Child::wait(Millis timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    // Emptying the pipes during the wait matters: a child that writes more than a pipe holds would
    // block and never end.
    drain(20);
  }
  // Output written just before the end is still in the pipes; a process the child left behind may keep
  // them open, so this is bounded too.
  auto drainEnd = std::chrono::steady_clock::now() + 500ms;
  while ((outFd_ >= 0 || errFd_ >= 0) && std::chrono::steady_clock::now() < drainEnd) drain(20);
  return status_;
}

const std::string& Child::outSoFar() {
  // Starting from SIZE_MAX forces at least one pass. The loop ends when a pass adds nothing to
  // either stream, so 10000 waiting bytes are taken in several reads.
  for (size_t before = SIZE_MAX; before != out_.size() + err_.size();) {
    before = out_.size() + err_.size();
    drain(0);
  }
  return out_;
}

void Child::kill() {
  // running() reaps a child that ended by itself and keeps its real exit status. The signal goes
  // only to a child not yet reaped, whose pid cannot have been reused.
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  status_ = -1;
}

RunResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env, Millis timeout,
              const std::string& input) {
  Child child(argv, env, input);
  RunResult result;
  if (!child.started()) return result;
  std::optional<int> status = child.wait(timeout);
  // Does nothing after a normal end. After a timeout it ends the child, and the output drained up
  // to then is still returned, with status -2.
  child.kill();
  result.status = status.value_or(-2);
  result.out = child.out();
  result.err = child.err();
  return result;
}

std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The condition is checked before the deadline, so it runs at least once even with a zero timeout.
// A slow `done` is not interrupted and can stretch the wait beyond the timeout.
bool WaitFor(const std::function<bool()>& done, Millis timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

namespace {

// The process's state letter and the processor time it has used, from /proc/PID/stat.
bool ProcessTicks(pid_t pid, char* state, unsigned long long* ticks) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks; the fields after its closing parenthesis do not.
  size_t close = text.rfind(')');
  // A process that is gone leaves no file to read, so the text is empty and the search ends here.
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Counting starts at 3 because the pid and the command name, fields 1 and 2, are cut off. For
  // "12 (a b) S 1 ..." the first field read is S, the state; 14 and 15 are user and system time.
  for (int i = 3; fields >> field; ++i) {
    if (i == 3) *state = field[0];
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      *ticks = utime + stime;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<unsigned long long> ProcessorTicks(pid_t pid) {
  char state = 0;
  unsigned long long ticks = 0;
  if (!ProcessTicks(pid, &state, &ticks)) return std::nullopt;
  return ticks;
}

// Compares the tick count across pauses of 100 ms. If it goes from 40 to 42, the process was busy
// and 42 becomes the new base; 42 again, in state S, counts as idle. A process that vanishes
// during the wait gives false only when the timeout is over.
bool WaitIdle(pid_t pid, Millis timeout) {
  char state = 0;
  unsigned long long before = 0, after = 0;
  if (!ProcessTicks(pid, &state, &before)) return false;
  return WaitFor(
      [&] {
        std::this_thread::sleep_for(100ms);
        if (!ProcessTicks(pid, &state, &after)) return false;
        bool idle = state == 'S' && after == before;
        before = after;
        return idle;
      },
      timeout);
}

namespace {

// Windows come and go under our feet (a dialog closes between a lookup and a capture); Xlib's default
// handler would end the test process for that.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Prefers the UTF-8 title in _NET_WM_NAME and falls back to WM_NAME, which plain Xlib programs
// set. A window with neither gives an empty string.
std::string WindowTitle(Display* x, Window window) {
  Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(x, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(x, window, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return title;
}

// Depth-first search in stacking order from the bottom, where the first match wins. Depth 2 covers
// the root's children and two levels below them. `except` rules out that window itself, but its
// children are still searched.
Window Search(Display* x, Window parent, const std::string& title, int depth, Window except) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    // A window can vanish after XQueryTree has listed it; the attribute call then fails and the
    // window is passed over.
    if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (children[i] != except && WindowTitle(x, children[i]) == title) found = children[i];
    else if (depth > 0) found = Search(x, children[i], title, depth - 1, except);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::vector<std::string>& extraArgs, const std::string& screen) {
  std::string xvfb = FindTool("Xvfb");
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed";
    return;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return;
  }
  // The server writes the display number it found free to this descriptor, so parallel tests never
  // fight over a number.
  std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", screen,
                                    "-nolisten", "tcp", "-noreset"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argp = Pointers(args);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, a server that dies early gives end of file on the read end, and the
  // loop below stops at once instead of running its 15 seconds.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    error_ = "cannot start Xvfb";
    return;
  }
  // Stored before the display number arrives, so the destructor stops the server even when the
  // steps below fail.
  server_ = pid;

  std::string number;
  pollfd fd{pipeFds[0], POLLIN, 0};
  auto end = std::chrono::steady_clock::now() + 15s;
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    // Polling in slices of 100 ms lets the loop check its deadline while the server stays silent.
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[16];
    ssize_t r = read(pipeFds[0], buffer, sizeof buffer);
    if (r <= 0) break;
    number.append(buffer, size_t(r));
  }
  close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report a display";
    return;
  }
  // The newline shows that the number is complete: "9" alone might be the start of "99". "99\n"
  // becomes ":99".
  name_ = ":" + number.substr(0, number.find('\n'));
  // The handler applies to the whole process, including other connections opened through Xlib.
  XSetErrorHandler(IgnoreXErrors);
  x_ = XOpenDisplay(name_.c_str());
  if (x_ == nullptr) error_ = "cannot connect to Xvfb on " + name_;
}

VirtualDisplay::~VirtualDisplay() {
  if (x_ != nullptr) XCloseDisplay(x_);
  if (server_ <= 0) return;
  ::kill(server_, SIGTERM);
  int status = 0;
  // The server gets 5 seconds to end after SIGTERM, and the polling waitpid reaps it. Only after
  // that is it killed, with a blocking wait.
  bool ended = WaitFor([&] { return waitpid(server_, &status, WNOHANG) == server_; }, 5s);
  if (!ended) {
    ::kill(server_, SIGKILL);
    waitpid(server_, &status, 0);
  }
}

EnvChanges VirtualDisplay::env() const {
  // Only this display: a desktop session the tests happen to run in must not leak into them.
  return {{"DISPLAY", name_},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XAUTHORITY", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt}};
}

unsigned long VirtualDisplay::findWindow(const std::string& title, unsigned long except) {
  if (x_ == nullptr) return 0;
  XSync(x_, False);
  return Search(x_, DefaultRootWindow(x_), title, 2, except);
}

unsigned long VirtualDisplay::waitWindow(const std::string& title, Millis timeout, unsigned long except) {
  unsigned long window = 0;
  // The lambda stores each lookup in `window`, so after a timeout it holds the 0 of the last
  // attempt.
  WaitFor([&] { return (window = findWindow(title, except)) != 0; }, timeout);
  return window;
}

std::optional<Picture> VirtualDisplay::capture(unsigned long window) {
  if (x_ == nullptr) return std::nullopt;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_, window, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  // The server gives out only what lies on the screen: a window larger than the screen is captured
  // from its top-left corner to the screen's edges.
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &left, &top, &child);
  if (left < 0 || top < 0) return std::nullopt;
  // Cuts the size to what is left of the screen: a window 300 wide at x = 900 on a 1024 wide
  // screen keeps 124 columns. One that starts beyond an edge ends at zero or less and is refused
  // below.
  attributes.width = std::min(attributes.width, DisplayWidth(x_, DefaultScreen(x_)) - left);
  attributes.height = std::min(attributes.height, DisplayHeight(x_, DefaultScreen(x_)) - top);
  if (attributes.width <= 0 || attributes.height <= 0) return std::nullopt;
  XImage* image = XGetImage(x_, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  // Scales one colour channel to 0..255 whatever its width. For mask 0xF800 the shift is 11 and
  // the maximum 31, so a value of 31 gives 255 and 16 gives 131. A zero mask is caught first,
  // since it would mean a division by zero.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0u;
    int shift = __builtin_ctzl(mask);
    unsigned long value = (pixel & mask) >> shift, max = mask >> shift;
    return unsigned(value * 255 / max);
  };
  // A screen of colormap colours (PseudoColor, 8 bits and fewer) has pixels that are colormap cells.
  const bool mapped = attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor;
  // Remembers the colours already looked up, because XQueryColor is a round trip to the server and
  // would otherwise be made for each pixel.
  std::map<unsigned long, uint32_t> cells;
  auto colour = [&](unsigned long p) -> uint32_t {
    if (!mapped)
      return channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
    auto [cell, added] = cells.emplace(p, 0);
    if (added) {
      XColor c{};
      c.pixel = p;
      XQueryColor(x_, attributes.colormap, &c);
      // XColor channels have 16 bits; the upper byte is the 8-bit value, so 0xFFFF becomes 0xFF.
      cell->second = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    }
    return cell->second;
  };
  Picture picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = colour(XGetPixel(image, x, y));
  XDestroyImage(image);
  return picture;
}

std::optional<Picture> VirtualDisplay::stableCapture(unsigned long window, Millis timeout) {
  std::optional<Picture> last = capture(window), now;
  bool stable = WaitFor(
      [&] {
        std::this_thread::sleep_for(60ms);
        now = capture(window);
        // Two failed captures do not count as agreement: both pictures must exist and be equal in
        // size and pixels.
        if (now && last && *now == *last) return true;
        last = now;
        return false;
      },
      timeout);
  return stable ? now : std::nullopt;
}

bool VirtualDisplay::geometry(unsigned long window, int* x, int* y, int* width, int* height) {
  XWindowAttributes attributes;
  if (x_ == nullptr || !XGetWindowAttributes(x_, window, &attributes)) return false;
  Window child = 0;
  // The attributes give a position relative to the parent window; translating the window's origin
  // to the root gives the place on the screen.
  XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, x, y, &child);
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

unsigned long VirtualDisplay::transientFor(unsigned long window) {
  Window owner = 0;
  if (x_ == nullptr || !XGetTransientForHint(x_, window, &owner)) return 0;
  return owner;
}

void VirtualDisplay::coverBriefly(unsigned long window) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!geometry(window, &x, &y, &w, &h)) return;
  Window cover = XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, y, unsigned(w), unsigned(h), 0, 0, 0);
  XSetWindowAttributes attributes;
  // Override-redirect has to be set before mapping, so that no window manager would place or
  // decorate the cover.
  attributes.override_redirect = True;
  XChangeWindowAttributes(x_, cover, CWOverrideRedirect, &attributes);
  XMapRaised(x_, cover);
  // Waits until the server has really mapped the cover, before it is taken away again.
  XSync(x_, False);
  XDestroyWindow(x_, cover);
  XSync(x_, False);
}

std::vector<unsigned long> VirtualDisplay::cardinals(unsigned long window, const char* property) {
  std::vector<unsigned long> items;
  if (x_ == nullptr) return items;
  XSync(x_, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x_, window, XInternAtom(x_, property, False), 0, 1 << 20, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands 32-bit items over as longs.
    auto* longs = reinterpret_cast<unsigned long*>(data);
    // On 64-bit systems a long is wider than the item, and the mask keeps a set top bit from
    // spreading into the upper half.
    for (unsigned long i = 0; i < count; ++i) items.push_back(longs[i] & 0xFFFFFFFFul);
  }
  if (data != nullptr) XFree(data);
  return items;
}

std::vector<std::string> VirtualDisplay::atoms(unsigned long window, const char* property) {
  std::vector<std::string> names;
  if (x_ == nullptr) return names;
  XSync(x_, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x_, window, XInternAtom(x_, property, False), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(x_, atoms[i]);
      // XGetAtomName allocates each name, so it is freed once copied.
      if (name != nullptr) names.emplace_back(name), XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

void VirtualDisplay::setResources(const std::string& text) {
  if (x_ == nullptr) return;
  XChangeProperty(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  // After this the property is in place, so a program started next finds the new resources.
  XSync(x_, False);
}

void VirtualDisplay::sendDeleteWindow(unsigned long window) {
  if (x_ == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whether or not it selected any events.
  XSendEvent(x_, window, False, NoEventMask, &event);
  XFlush(x_);
}

unsigned long VirtualDisplay::selectionOwner(const char* selection) {
  if (x_ == nullptr) return 0;
  return XGetSelectionOwner(x_, XInternAtom(x_, selection, False));
}

void VirtualDisplay::killServer() {
  if (server_ <= 0) return;
  // Our own connection goes first, while it can still be closed: Xlib would end this process on any
  // use of a dead one.
  if (x_ != nullptr) XCloseDisplay(x_);
  x_ = nullptr;
  ::kill(server_, SIGKILL);
  int status = 0;
  waitpid(server_, &status, 0);
  // Together with the null x_ this makes the destructor do nothing more, and the methods that
  // check x_ return early.
  server_ = -1;
}
