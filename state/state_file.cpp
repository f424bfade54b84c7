// The kept state's file: POSIX file handling relative to the folder's descriptor, so that what is checked
// is what is read and replaced.
#include "state/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"

namespace {

constexpr char FileName[] = "state";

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

}  // namespace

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
  ReplaceOptions options;
  options.mode = 0600;
  options.durable = true;
  options.removeAbandoned = true;
  options.shownAs = folder + "/" + FileName;
  ReplaceFailure failure;
  if (ReplaceFileWhole(dir.fd, FileName, FormatKeptState(state), options, &failure)) return true;
  *why = failure.message();
  return false;
}
