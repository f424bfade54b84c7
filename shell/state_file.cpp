// The kept state's file: text form, parsing that trusts nothing in the file, and POSIX file handling
// relative to the folder's descriptor, so that what is checked is what is read and replaced.
#include "shell/state_file.h"

#include <dirent.h>
#include <fcntl.h>
#ifndef __wasi__
#include <signal.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char FileName[] = "state";
constexpr char VersionWord[] = "tallix-state ";

std::string Hex(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

std::optional<double> FromHex(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  uint64_t bits = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    bits = bits << 4 | uint64_t(digit);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A small decimal number as this file writes them: one to four digits, nothing else.
std::optional<int> SmallNumber(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int value) : fd(value) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// mkdir -p with mode 0700 for every folder it has to create, as the base directory rules ask.
bool MakeFolders(const std::string& folder, std::string* why) {
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end != folder.size() && folder[end] != '/') continue;
    std::string prefix = folder.substr(0, end);
    if (prefix.back() == '/') continue;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = Errno("cannot create " + prefix);
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

constexpr char TemporaryPrefix[] = "state.tmp.";

// Temporary files of writers that were killed before their rename: a name whose process is gone.
// WebAssembly (the web page) has one process and no others to ask about, so it leaves them.
void RemoveAbandonedTemporaries([[maybe_unused]] int dirFd) {
#ifndef __wasi__
  int listFd = ::dup(dirFd);
  DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    if (listFd >= 0) ::close(listFd);
    return;
  }
  while (const dirent* entry = ::readdir(list)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, TemporaryPrefix, sizeof TemporaryPrefix - 1) != 0) continue;
    const char* digits = name + sizeof TemporaryPrefix - 1;
    if (*digits == '\0' || std::strlen(digits) > 9 || std::strspn(digits, "0123456789") != std::strlen(digits)) continue;
    pid_t pid = pid_t(std::atol(digits));
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(dirFd, name, 0);
  }
  ::closedir(list);
#endif
}

// The number that makes this process's temporary name its own; WebAssembly's one process has 1.
long ProcessNumber() {
#ifdef __wasi__
  return 1;
#else
  return long(::getpid());
#endif
}

}  // namespace

std::string FormatKeptState(const KeptState& s) {
  std::string text = VersionWord + std::to_string(KeptStateVersion) + "\n";
  text += "X " + Hex(s.x) + "\n";
  text += "Y " + Hex(s.y) + "\n";
  text += "Z " + Hex(s.z) + "\n";
  text += "T " + Hex(s.t) + "\n";
  text += "AngleMode " + std::to_string(s.angleMode) + "\n";
  text += "NumberBase " + std::to_string(s.numberBase) + "\n";
  text += "DisplayMode " + std::to_string(s.displayMode) + "\n";
  text += "DisplayDigits " + std::to_string(s.displayDigits) + "\n";
  return text;
}

std::optional<KeptState> ParseKeptState(std::string_view text, std::string* why) {
  if (text.empty()) {
    *why = "the file is empty";
    return std::nullopt;
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      *why = "line " + std::to_string(lines.size() + 1) + " is cut off";
      return std::nullopt;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  std::string_view version = lines[0];
  if (version.substr(0, sizeof VersionWord - 1) != VersionWord) {
    *why = "it is not a Tallix state file";
    return std::nullopt;
  }
  std::optional<int> number = SmallNumber(version.substr(sizeof VersionWord - 1));
  if (!number) {
    *why = "line 1: the version is not a number";
    return std::nullopt;
  }
  if (*number != KeptStateVersion) {
    *why = *number > KeptStateVersion ? "it was written by a later version of Tallix (format " +
                                            std::to_string(*number) + ")"
                                      : "format " + std::to_string(*number) + " is not known";
    return std::nullopt;
  }

  KeptState state;
  double* registers[] = {&state.x, &state.y, &state.z, &state.t};
  const char* registerNames[] = {"X", "Y", "Z", "T"};
  struct Small {
    const char* name;
    int16_t* value;
    bool (*allowed)(int);
    const char* range;
  } smalls[] = {
      {"AngleMode", &state.angleMode, [](int v) { return v >= 0 && v <= 2; }, "0, 1 or 2"},
      {"NumberBase", &state.numberBase, [](int v) { return v == 2 || v == 10 || v == 16; }, "2, 10 or 16"},
      {"DisplayMode", &state.displayMode, [](int v) { return v >= 0 && v <= 2; }, "0, 1 or 2"},
      {"DisplayDigits", &state.displayDigits, [](int v) { return v >= 0 && v <= 9; }, "0 to 9"},
  };
  constexpr size_t fieldCount = 8;

  // Splits "NAME VALUE" and checks the name; the value is what follows the one blank.
  auto field = [&](size_t index, const char* name, std::string_view* value) {
    std::string where = "line " + std::to_string(index + 1) + ": ";
    if (index >= lines.size()) {
      *why = "the file ends before " + std::string(name);
      return false;
    }
    std::string_view line = lines[index];
    size_t length = std::strlen(name);
    if (line.size() <= length || line.substr(0, length) != name || line[length] != ' ') {
      *why = where + "expected " + name;
      return false;
    }
    *value = line.substr(length + 1);
    return true;
  };

  for (size_t i = 0; i < 4; ++i) {
    std::string_view value;
    if (!field(1 + i, registerNames[i], &value)) return std::nullopt;
    std::optional<double> bits = FromHex(value);
    if (!bits) {
      *why = "line " + std::to_string(2 + i) + ": " + registerNames[i] + " is not 16 hexadecimal digits";
      return std::nullopt;
    }
    *registers[i] = *bits;
  }
  for (size_t i = 0; i < 4; ++i) {
    std::string_view value;
    if (!field(5 + i, smalls[i].name, &value)) return std::nullopt;
    std::optional<int> number = SmallNumber(value);
    if (!number || !smalls[i].allowed(*number)) {
      *why = "line " + std::to_string(6 + i) + ": " + smalls[i].name + " is not " + smalls[i].range;
      return std::nullopt;
    }
    *smalls[i].value = int16_t(*number);
  }
  if (lines.size() > fieldCount + 1) {
    *why = "line " + std::to_string(fieldCount + 2) + ": more than a Tallix state";
    return std::nullopt;
  }
  return state;
}

std::optional<std::string> KeptStateFolder(const char* xdgStateHome, const char* home, std::string* why) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/tallix";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/tallix";
  *why = "neither XDG_STATE_HOME nor HOME is an absolute path";
  return std::nullopt;
}

StateRead ReadKeptStateFile(const std::string& folder, KeptState* state, std::string* why) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.fd < 0) {
    if (errno == ENOENT) return StateRead::Missing;
    *why = errno == ELOOP ? folder + " is a symbolic link" : Errno(folder);
    return StateRead::Unusable;
  }
  // Non-blocking, so that a FIFO put in the file's place cannot stop the start; it is refused below.
  Fd file(::openat(dir.fd, FileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) {
    if (errno == ENOENT) return StateRead::Missing;
    *why = errno == ELOOP ? "it is a symbolic link" : Errno("it cannot be opened");
    return StateRead::Unusable;
  }
  struct stat info;
  if (::fstat(file.fd, &info) != 0) {
    *why = Errno("it cannot be examined");
    return StateRead::Unusable;
  }
  if (S_ISDIR(info.st_mode)) {
    *why = "it is a directory";
    return StateRead::Unusable;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = "it is not a regular file";
    return StateRead::Unusable;
  }
  if (info.st_size > KeptStateMaxBytes) {
    *why = "it is larger than a Tallix state file can be";
    return StateRead::Unusable;
  }
  std::string text;
  char buffer[KeptStateMaxBytes + 1];
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = Errno("it cannot be read");
      return StateRead::Unusable;
    }
    if (n == 0) break;
    text.append(buffer, size_t(n));
    // The file may grow while it is read: what passes the limit is refused all the same.
    if (text.size() > size_t(KeptStateMaxBytes)) {
      *why = "it is larger than a Tallix state file can be";
      return StateRead::Unusable;
    }
  }
  std::optional<KeptState> parsed = ParseKeptState(text, why);
  if (!parsed) return StateRead::Unusable;
  *state = *parsed;
  return StateRead::Read;
}

bool WriteKeptStateFile(const std::string& folder, const KeptState& state, std::string* why) {
  if (!MakeFolders(folder, why)) return false;
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.fd < 0) {
    *why = errno == ELOOP ? folder + " is a symbolic link" : Errno(folder);
    return false;
  }
  // One temporary name per process, so that two instances ending at once do not write into one file;
  // a file of that name can only be left over from a process that died with our number.
  const std::string temporary = TemporaryPrefix + std::to_string(ProcessNumber());
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dir.fd, temporary.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST && ::unlinkat(dir.fd, temporary.c_str(), 0) == 0) {
    fd = ::openat(dir.fd, temporary.c_str(), flags, 0600);
  }
  if (fd < 0) {
    *why = Errno("cannot create " + folder + "/" + temporary);
    return false;
  }
  std::string failure;
  if (!WriteAll(fd, FormatKeptState(state))) {
    failure = Errno("cannot write " + folder + "/" + temporary);
  } else if (::fsync(fd) != 0) {
    failure = Errno("cannot flush " + folder + "/" + temporary);
  }
  if (::close(fd) != 0 && failure.empty()) failure = Errno("cannot write " + folder + "/" + temporary);
  if (failure.empty() && ::renameat(dir.fd, temporary.c_str(), dir.fd, FileName) != 0) {
    failure = Errno("cannot replace " + folder + "/" + FileName);
  }
  if (!failure.empty()) {
    ::unlinkat(dir.fd, temporary.c_str(), 0);
    *why = failure;
    return false;
  }
  // The rename is on disk only once the folder is.
  if (::fsync(dir.fd) != 0) {
    *why = Errno("cannot flush " + folder);
    return false;
  }
  RemoveAbandonedTemporaries(dir.fd);
  return true;
}
