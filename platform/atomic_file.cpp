// The temporary, its writing, the rename and the flushes, each failure reported with its errno.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// write may take only part of the text, so the loop goes on from `done` until all of it is out. On
// false, errno tells the caller why.
bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write of 0 bytes sets no errno and would otherwise repeat forever, so it counts as an I/O
    // error.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// NAME.tmp.N of a process N that is gone.
void RemoveAbandonedTemporaries(int dirFd, const std::string& prefix) {
  // The listing needs a descriptor of its own: fdopendir takes it over and closedir closes it,
  // while dirFd stays open for the caller.
  int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    if (listFd >= 0) ::close(listFd);
    return;
  }
  while (const dirent* entry = ::readdir(list)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    const char* digits = name + prefix.size();
    // At most nine digits, so the number (up to 999999999) fits a 32-bit pid_t; "12a" or an empty
    // ending is left alone.
    if (*digits == '\0' || std::strlen(digits) > 9 || std::strspn(digits, "0123456789") != std::strlen(digits)) continue;
    pid_t pid = pid_t(std::atol(digits));
    // Signal 0 only asks whether the process exists. EPERM means it does, under another user, so
    // only ESRCH lets the file go.
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(dirFd, name, 0);
  }
  ::closedir(list);
}

}  // namespace

std::string ReplaceFailure::message() const { return what + ": " + std::strerror(error); }

bool ReplaceFileWhole(int dirFd, const std::string& name, std::string_view content, const ReplaceOptions& options,
                      ReplaceFailure* failure) {
  const std::string shown = options.shownAs.empty() ? name : options.shownAs;
  const std::string suffix = ".tmp." + std::to_string(::getpid());
  const std::string temporary = name + suffix, shownTemporary = shown + suffix;
  auto fail = [failure](std::string what) {
    failure->what = std::move(what);
    failure->error = errno;
    return false;
  };

  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dirFd, temporary.c_str(), flags, options.mode);
  // O_EXCL refuses an existing file; it is removed and the creation tried once more, not in a
  // loop.
  if (fd < 0 && errno == EEXIST && ::unlinkat(dirFd, temporary.c_str(), 0) == 0) {
    fd = ::openat(dirFd, temporary.c_str(), flags, options.mode);
  }
  if (fd < 0) return fail("cannot create " + shownTemporary);
  bool ok = true;
  std::string what;
  int error = 0;
  // Keeps the first failure only, with its errno; the calls passed in still run after it, so the
  // descriptor gets closed in any case.
  auto step = [&](bool done, const char* verb) {
    if (ok && !done) ok = false, what = verb + (" " + shownTemporary), error = errno;
  };
  step(WriteAll(fd, content), "cannot write");
  if (options.durable) step(::fsync(fd) == 0, "cannot flush");
  step(::close(fd) == 0, "cannot write");
  if (ok && ::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
    ok = false, what = "cannot replace " + shown, error = errno;
  }
  if (!ok) {
    ::unlinkat(dirFd, temporary.c_str(), 0);
    failure->what = what;
    failure->error = error;
    return false;
  }
  if (options.durable) {
    // The rename is on disk only once the folder is.
    int folderFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool flushed = folderFd >= 0 && ::fsync(folderFd) == 0;
    // Saved because close may change errno, and put back below because `fail` reads it.
    int flushError = errno;
    if (folderFd >= 0) ::close(folderFd);
    if (!flushed) {
      errno = flushError;
      // "/a/state" names the folder "/a", a plain "state" names ".".
      size_t slash = shown.rfind('/');
      return fail("cannot flush " + (slash == std::string::npos ? std::string(".") : shown.substr(0, slash)));
    }
  }
  if (options.removeAbandoned) RemoveAbandonedTemporaries(dirFd, name + ".tmp.");
  return true;
}
