// The registry's private folders, the module lock and the instances' live locks (the protocol is in
// module_folder.h), and the table file's reading and replacing.
#include "kernel/module_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "kernel/module_registry.h"
#include "platform/atomic_file.h"

namespace kernel {

namespace {

// Whether descriptor `fd` is still the file `path` names (it has not been unlinked and replaced).
bool StillNamed(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && Private(held, S_IFREG) && ::lstat(path.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

}  // namespace

bool Private(const struct stat& info, mode_t type) {
  return (info.st_mode & S_IFMT) == type && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool PrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && Private(info, S_IFDIR);
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string RegistryBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && runtime[0] == '/' ? std::string(runtime) + "/tallix"
                                                  : "/tmp/tallix-" + std::to_string(::geteuid());
  return PrivateDirectory(base) ? base : std::string();
}

int LockModule(const std::string& dir) {
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  std::string path = dir + "/lock";
  while (std::chrono::steady_clock::now() < deadline) {
    // The folder is made again here when the last instance removed it while this one waited.
    if (!PrivateDirectory(dir)) return -1;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    bool got = false;
    // Polled rather than blocking, so that a holder that never lets go costs at most kLockWait.
    while (!got && std::chrono::steady_clock::now() < deadline) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        got = true;
      } else if (errno == EWOULDBLOCK || errno == EINTR) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      } else {
        break;
      }
    }
    if (!got) {
      ::close(fd);
      return -1;
    }
    if (StillNamed(fd, path)) return fd;
    // What we hold is the lock of a folder removed meanwhile: it guards nothing now.
    ::close(fd);
  }
  return -1;
}

std::string LivePath(const std::string& dir, uint16_t instance) {
  return dir + "/" + std::to_string(instance) + ".live";
}

bool HoldsLiveLock(const std::string& dir, uint16_t instance) {
  int fd = ::open(LivePath(dir, instance).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

ModuleTable ReadTable(const std::string& dir) {
  int fd = ::open((dir + "/table").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat info;
  std::string text;
  if (::fstat(fd, &info) == 0 && Private(info, S_IFREG) && size_t(info.st_size) <= kMaxTableBytes) {
    text.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return ModuleTable::parse(text);
}

bool WriteTable(const std::string& dir, const ModuleTable& table) {
  std::string text = table.text();
  if (text.size() > kMaxTableBytes) return false;
  // Under the module lock, so no other writer races this one; a reader sees the old table or the new.
  ReplaceFailure failure;
  return ReplaceFileWhole(AT_FDCWD, dir + "/table", text, ReplaceOptions{}, &failure);
}

void RemoveFolder(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name == "." || name == ".." || name == "lock") continue;
      ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
  }
  // The lock goes last: whoever waits for it finds it unlinked and starts over with a fresh folder.
  ::unlink((dir + "/lock").c_str());
  ::rmdir(dir.c_str());
}

// Module folders whose every instance was killed (a desktop that never comes back, say) would stay for
// good: each start clears a bounded number of them. A folder whose lock is busy is in use and left alone.
void SweepAbandoned(const std::string& base, const std::string& keep) {
  constexpr int kMaxSwept = 32;
  std::vector<std::string> folders;
  if (DIR* d = ::opendir(base.c_str())) {
    while (dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos)
        folders.push_back(base + "/" + name);
      if (folders.size() >= size_t(kMaxSwept)) break;
    }
    ::closedir(d);
  }
  for (const std::string& dir : folders) {
    struct stat info;
    if (dir == keep || ::lstat(dir.c_str(), &info) != 0 || !Private(info, S_IFDIR)) continue;
    std::string path = dir + "/lock";
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) {
      ModuleTable table = ReadTable(dir);
      bool anyLive = std::any_of(table.instances.begin(), table.instances.end(),
                                 [&](const ModuleTable::Instance& i) { return HoldsLiveLock(dir, i.handle); });
      if (!anyLive) RemoveFolder(dir);
    }
    ::close(fd);
  }
}

}  // namespace kernel
