// The module registry's folder, lock and table file. The table is rewritten whole (a new file renamed
// over the old), so a reader never needs the lock and never sees half a table, and an instance killed
// while it writes leaves the old table intact.
#include "kernel/module_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "kernel/executable_image.h"

namespace kernel {

namespace {

constexpr const char* kMagic = "tallix-module";
constexpr int kFormat = 1;
constexpr size_t kMaxInstances = 256;
constexpr size_t kMaxObjects = 4096;
constexpr size_t kMaxClasses = 64;
constexpr size_t kMaxClassName = 64;
// How long a start waits for another instance to finish its change of the table.
constexpr auto kLockWait = std::chrono::seconds(2);

// Owned by this user, of the expected type, and closed to everyone else.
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

std::string Hex(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 15]);
  }
  return text;
}
std::string Hex(const std::string& text) { return Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
std::string Hex(const std::vector<uint8_t>& data) { return Hex(data.data(), data.size()); }

std::optional<std::vector<uint8_t>> FromHex(const std::string& text, size_t maxBytes) {
  if (text.size() % 2 != 0 || text.size() / 2 > maxBytes) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(uint8_t(high << 4 | low));
  }
  return bytes;
}

std::optional<unsigned long> Number(const std::string& text, unsigned long max) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (value > max) return std::nullopt;
  return value;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::string LivePath(const std::string& dir, uint16_t instance) { return dir + "/" + std::to_string(instance) + ".live"; }

// Whether an instance still runs: it holds its lock file for as long as it does, and the system lets go
// of the lock the moment the process ends, however it ends.
bool HoldsLiveLock(const std::string& dir, uint16_t instance) {
  int fd = ::open(LivePath(dir, instance).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace

struct ModuleRegistry::Table {
  struct Instance {
    uint16_t handle = 0;
    uint32_t sequence = 0;   // order of starting
  };
  std::string key;
  std::vector<Instance> instances;
  std::vector<SharedObject> objects;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> classes;
  uint16_t nextObject = kFirstSharedHandle;
  uint32_t nextSequence = 1;

  bool hasObject(uint16_t handle) const {
    return std::any_of(objects.begin(), objects.end(), [&](const SharedObject& o) { return o.handle == handle; });
  }
  const std::vector<uint8_t>* findClass(const std::string& name) const {
    for (const auto& [className, data] : classes)
      if (strcasecmp(className.c_str(), name.c_str()) == 0) return &data;
    return nullptr;
  }

  // Reads what it can: a line that does not parse, repeats a handle or goes past a limit is dropped.
  static Table parse(const std::string& text) {
    Table table;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return table;
    std::vector<std::string> head = Fields(line);
    if (head.size() != 3 || head[0] != kMagic || head[1] != std::to_string(kFormat)) return table;
    table.key = head[2];
    while (std::getline(in, line)) {
      std::vector<std::string> f = Fields(line);
      if (f.empty()) continue;
      if (f[0] == "next" && f.size() == 3) {
        auto object = Number(f[1], 0xFFFF);
        auto sequence = Number(f[2], 0xFFFFFFFF);
        if (object && sequence && *object >= kFirstSharedHandle) {
          table.nextObject = uint16_t(*object);
          table.nextSequence = uint32_t(*sequence);
        }
      } else if (f[0] == "instance" && f.size() == 3 && table.instances.size() < kMaxInstances) {
        auto handle = Number(f[1], kFirstSharedHandle - 1);
        auto sequence = Number(f[2], 0xFFFFFFFF);
        if (!handle || *handle == 0 || !sequence) continue;
        bool known = std::any_of(table.instances.begin(), table.instances.end(),
                                 [&](const Instance& i) { return i.handle == *handle; });
        if (!known) table.instances.push_back({uint16_t(*handle), uint32_t(*sequence)});
      } else if (f[0] == "object" && f.size() == 4 && table.objects.size() < kMaxObjects) {
        auto handle = Number(f[1], 0xFFFF);
        auto kind = Number(f[2], 0xFF);
        auto data = FromHex(f[3], kMaxRecordBytes);
        if (!handle || *handle < kFirstSharedHandle || !kind || !data || table.hasObject(uint16_t(*handle))) continue;
        table.objects.push_back({uint16_t(*handle), uint8_t(*kind), std::move(*data)});
      } else if (f[0] == "class" && f.size() == 3 && table.classes.size() < kMaxClasses) {
        auto name = FromHex(f[1], kMaxClassName);
        auto data = FromHex(f[2], kMaxRecordBytes);
        if (!name || name->empty() || !data) continue;
        std::string text(name->begin(), name->end());
        if (text.find('\0') != std::string::npos || table.findClass(text)) continue;
        table.classes.emplace_back(std::move(text), std::move(*data));
      }
    }
    return table;
  }

  std::string text() const {
    std::string out = std::string(kMagic) + " " + std::to_string(kFormat) + " " + key + "\n";
    out += "next " + std::to_string(nextObject) + " " + std::to_string(nextSequence) + "\n";
    for (const Instance& i : instances) out += "instance " + std::to_string(i.handle) + " " + std::to_string(i.sequence) + "\n";
    for (const SharedObject& o : objects)
      out += "object " + std::to_string(o.handle) + " " + std::to_string(o.kind) + " " + Hex(o.data) + "\n";
    for (const auto& [name, data] : classes) out += "class " + Hex(name) + " " + Hex(data) + "\n";
    return out;
  }
};

namespace {

// The table file as it is now; an empty table when there is none or it is not ours to trust.
ModuleRegistry::Table ReadTable(const std::string& dir) {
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
  return ModuleRegistry::Table::parse(text);
}

bool WriteTable(const std::string& dir, const ModuleRegistry::Table& table) {
  std::string text = table.text();
  if (text.size() > kMaxTableBytes) return false;
  std::string fresh = dir + "/table.new";
  ::unlink(fresh.c_str());
  int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t put = 0;
  while (put < text.size()) {
    ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += size_t(n);
  }
  bool ok = ::close(fd) == 0 && put == text.size();
  if (ok) ok = ::rename(fresh.c_str(), (dir + "/table").c_str()) == 0;
  if (!ok) ::unlink(fresh.c_str());
  return ok;
}

// Removes the module folder's files (the module has no instance left) and the folder.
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

int ListeningSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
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
    struct stat held, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino) {
      ModuleRegistry::Table table = ReadTable(dir);
      bool anyLive = std::any_of(table.instances.begin(), table.instances.end(),
                                 [&](const ModuleRegistry::Table::Instance& i) { return HoldsLiveLock(dir, i.handle); });
      if (!anyLive) RemoveFolder(dir);
    }
    ::close(fd);
  }
}

}  // namespace

std::string RegistryBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && runtime[0] == '/' ? std::string(runtime) + "/tallix"
                                                  : "/tmp/tallix-" + std::to_string(::geteuid());
  return PrivateDirectory(base) ? base : std::string();
}

ModuleRegistry::~ModuleRegistry() { leave(); }

bool ModuleRegistry::lock() {
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  std::string path = dir_ + "/lock";
  while (std::chrono::steady_clock::now() < deadline) {
    if (!PrivateDirectory(dir_)) return false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat held, named;
    bool got = false;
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
      return false;
    }
    // The last instance of the module may have removed the folder while we waited: then start again.
    if (::fstat(fd, &held) == 0 && Private(held, S_IFREG) && ::lstat(path.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      lockFd_ = fd;
      return true;
    }
    ::close(fd);
  }
  return false;
}

void ModuleRegistry::closeFolder() {
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
}

void ModuleRegistry::unlock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

template <class Change>
bool ModuleRegistry::update(Change change) {
  if (!lock()) return false;
  Table table = ReadTable(dir_);
  bool ok = table.key == key_ && change(table) && WriteTable(dir_, table);
  unlock();
  return ok;
}

bool ModuleRegistry::join(const std::string& desktop, uint16_t* self, uint16_t* previous) {
  if (joined_) return false;
  std::string base = RegistryBase();
  std::string identity = ExecutableIdentity();
  if (base.empty() || identity.empty()) return false;
  std::string key = identity + "|" + desktop + "|" + std::to_string(::geteuid());
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
  dir_ = base + "/" + name;
  key_ = Hex(key);
  SweepAbandoned(base, dir_);
  if (!lock()) return false;
  dirFd_ = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

  Table table = ReadTable(dir_);
  if (!table.key.empty() && table.key != key_) {   // another module's folder under the same name
    closeFolder();
    unlock();
    return false;
  }
  table.key = key_;
  std::vector<Table::Instance> live;
  for (const Table::Instance& i : table.instances) {
    if (HoldsLiveLock(dir_, i.handle)) {
      live.push_back(i);
    } else {
      ::unlink(LivePath(dir_, i.handle).c_str());
      ::unlink(socketPath(i.handle).c_str());
    }
  }
  table.instances = live;
  if (live.empty()) {
    // What killed instances left behind belongs to nobody now.
    table.objects.clear();
    table.classes.clear();
  }
  uint16_t newest = 0;
  uint32_t newestSequence = 0;
  for (const Table::Instance& i : live) {
    if (i.sequence >= newestSequence) newest = i.handle, newestSequence = i.sequence;
  }

  uint16_t handle = 0;
  for (uint16_t candidate = 1; candidate < kFirstSharedHandle && !handle; ++candidate) {
    bool used = std::any_of(live.begin(), live.end(), [&](const Table::Instance& i) { return i.handle == candidate; });
    if (used) continue;
    int fd = ::open(LivePath(dir_, candidate).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) break;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    liveFd_ = fd;
    handle = candidate;
  }
  listenFd_ = handle ? ListeningSocket(socketPath(handle)) : -1;
  bool ok = handle && listenFd_ >= 0 && table.instances.size() < kMaxInstances;
  if (ok) {
    table.instances.push_back({handle, table.nextSequence});
    table.nextSequence = table.nextSequence == 0xFFFFFFFF ? 1 : table.nextSequence + 1;
    ok = WriteTable(dir_, table);
  }
  if (!ok) {
    if (handle) {
      ::unlink(LivePath(dir_, handle).c_str());
      ::unlink(socketPath(handle).c_str());
    }
    if (liveFd_ >= 0) ::close(liveFd_);
    if (listenFd_ >= 0) ::close(listenFd_);
    liveFd_ = listenFd_ = -1;
    if (live.empty()) RemoveFolder(dir_);
    closeFolder();
    unlock();
    return false;
  }
  unlock();
  joined_ = true;
  self_ = handle;
  *self = handle;
  *previous = newest;
  return true;
}

void ModuleRegistry::leave() {
  if (!joined_) return;
  joined_ = false;
  bool locked = lock();
  Table table = ReadTable(dir_);
  table.instances.erase(std::remove_if(table.instances.begin(), table.instances.end(),
                                       [&](const Table::Instance& i) { return i.handle == self_; }),
                        table.instances.end());
  if (listenFd_ >= 0) ::close(listenFd_);
  ::unlink(socketPath(self_).c_str());
  ::unlink(LivePath(dir_, self_).c_str());
  ::close(liveFd_);
  liveFd_ = listenFd_ = -1;
  closeFolder();
  if (locked) {
    bool anyLive = std::any_of(table.instances.begin(), table.instances.end(),
                               [&](const Table::Instance& i) { return HoldsLiveLock(dir_, i.handle); });
    if (anyLive && table.key == key_) {
      WriteTable(dir_, table);
    } else if (!anyLive) {
      RemoveFolder(dir_);
    }
  }
  unlock();
}

std::string ModuleRegistry::socketPath(uint16_t instance) const {
  std::string name = std::to_string(instance) + ".sock";
  std::string path = dir_ + "/" + name;
  if (path.size() < sizeof(sockaddr_un::sun_path)) return path;
  // A socket address holds little more than 100 bytes; a deeper folder is reached through its descriptor.
  if (dirFd_ < 0) return {};
  path = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + name;
  return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

bool ModuleRegistry::isLive(uint16_t instance) {
  if (!joined_ || instance == 0) return false;
  if (instance == self_) return true;
  Table table = ReadTable(dir_);
  bool listed = std::any_of(table.instances.begin(), table.instances.end(),
                            [&](const Table::Instance& i) { return i.handle == instance; });
  return listed && HoldsLiveLock(dir_, instance);
}

int ModuleRegistry::liveCount() {
  if (!joined_) return 0;
  Table table = ReadTable(dir_);
  int count = 0;
  bool selfListed = false;
  for (const Table::Instance& i : table.instances) {
    if (i.handle == self_) {
      selfListed = true, ++count;
    } else if (HoldsLiveLock(dir_, i.handle)) {
      ++count;
    }
  }
  return selfListed ? count : count + 1;
}

uint16_t ModuleRegistry::addObject(uint8_t kind, const std::vector<uint8_t>& data) {
  if (!joined_ || data.size() > kMaxRecordBytes) return 0;
  uint16_t handle = 0;
  update([&](Table& table) {
    if (table.objects.size() >= kMaxObjects) return false;
    // Round-robin over the shared range, so that a handle just deleted is not met again soon.
    uint16_t candidate = table.nextObject;
    for (int tried = 0; tried < 0x8000; ++tried) {
      uint16_t next = candidate == 0xFFFF ? kFirstSharedHandle : uint16_t(candidate + 1);
      if (!table.hasObject(candidate)) {
        handle = candidate;
        table.nextObject = next;
        table.objects.push_back({handle, kind, data});
        return true;
      }
      candidate = next;
    }
    return false;
  });
  return handle;
}

std::optional<SharedObject> ModuleRegistry::findObject(uint16_t handle) {
  if (!joined_) return std::nullopt;
  Table table = ReadTable(dir_);
  if (table.key != key_) return std::nullopt;
  for (SharedObject& object : table.objects)
    if (object.handle == handle) return std::move(object);
  return std::nullopt;
}

bool ModuleRegistry::removeObject(uint16_t handle) {
  bool found = false;
  update([&](Table& table) {
    auto it = std::remove_if(table.objects.begin(), table.objects.end(),
                             [&](const SharedObject& o) { return o.handle == handle; });
    found = it != table.objects.end();
    table.objects.erase(it, table.objects.end());
    return found;
  });
  return found;
}

std::optional<std::vector<uint16_t>> ModuleRegistry::objectHandles() {
  if (!joined_) return std::nullopt;
  Table table = ReadTable(dir_);
  if (table.key != key_) return std::nullopt;
  std::vector<uint16_t> handles;
  for (const SharedObject& object : table.objects) handles.push_back(object.handle);
  return handles;
}

uint64_t ModuleRegistry::version() const {
  struct stat info;
  if (!joined_ || ::stat((dir_ + "/table").c_str(), &info) != 0) return 0;
  uint64_t v = Fnv1a(std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
                     std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
                     std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec));
  return v ? v : 1;
}

bool ModuleRegistry::addClass(const std::string& name, const std::vector<uint8_t>& data) {
  if (!joined_ || name.empty() || name.size() > kMaxClassName || data.size() > kMaxRecordBytes) return false;
  return update([&](Table& table) {
    if (table.findClass(name) || table.classes.size() >= kMaxClasses) return false;
    table.classes.emplace_back(name, data);
    return true;
  });
}

std::optional<std::vector<uint8_t>> ModuleRegistry::findClass(const std::string& name) {
  if (!joined_) return std::nullopt;
  Table table = ReadTable(dir_);
  if (table.key != key_) return std::nullopt;
  const std::vector<uint8_t>* data = table.findClass(name);
  if (!data) return std::nullopt;
  return *data;
}

}  // namespace kernel
