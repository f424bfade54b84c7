// Membership of a module: joining it as a new instance, leaving it, and which instances run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "kernel/executable_image.h"
#include "kernel/instance_link.h"
#include "kernel/module_folder.h"
#include "kernel/module_registry.h"

namespace kernel {

ModuleRegistry::~ModuleRegistry() { leave(); }

bool ModuleRegistry::lock() {
  assert(lockFd_ < 0);   // flock is per open file: a second take here would succeed and guard nothing
  lockFd_ = LockModule(dir_);
  return lockFd_ >= 0;
}

void ModuleRegistry::unlock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void ModuleRegistry::closeFolder() {
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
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
  // The module lock is held from reading the table to writing it back with this instance in it, so that
  // two starts never take one handle and a start never reads the table of a folder being removed.
  if (!lock()) return false;
  dirFd_ = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

  ModuleTable table = ReadTable(dir_);
  if (!table.key.empty() && table.key != key_) {   // another module's folder under the same name
    closeFolder();
    unlock();
    return false;
  }
  table.key = key_;
  std::vector<ModuleTable::Instance> live;
  for (const ModuleTable::Instance& i : table.instances) {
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
  std::vector<uint16_t> others = table.newestFirst(0);
  uint16_t newest = others.empty() ? 0 : others.front();

  uint16_t handle = 0;
  for (uint16_t candidate = 1; candidate < kFirstSharedHandle && !handle; ++candidate) {
    if (table.hasInstance(candidate)) continue;
    int fd = ::open(LivePath(dir_, candidate).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) break;
    // A handle whose live lock is held belongs to an instance the table has lost (a table rewritten by
    // hand, say): taking it too would make two instances answer to one handle.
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
    assert(!table.hasInstance(handle));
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
  // Without the lock this instance still lets go of its live lock and files, but leaves the table alone:
  // its line there then names an instance whose live lock nobody holds, which the next join clears.
  bool locked = lock();
  ModuleTable table = ReadTable(dir_);
  table.instances.erase(std::remove_if(table.instances.begin(), table.instances.end(),
                                       [&](const ModuleTable::Instance& i) { return i.handle == self_; }),
                        table.instances.end());
  if (listenFd_ >= 0) ::close(listenFd_);
  ::unlink(socketPath(self_).c_str());
  ::unlink(LivePath(dir_, self_).c_str());
  ::close(liveFd_);
  liveFd_ = listenFd_ = -1;
  closeFolder();
  if (locked) {
    bool anyLive = std::any_of(table.instances.begin(), table.instances.end(),
                               [&](const ModuleTable::Instance& i) { return HoldsLiveLock(dir_, i.handle); });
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
  return ReadTable(dir_).hasInstance(instance) && HoldsLiveLock(dir_, instance);
}

int ModuleRegistry::liveCount() {
  if (!joined_) return 0;
  ModuleTable table = ReadTable(dir_);
  int count = 0;
  bool selfListed = false;
  for (const ModuleTable::Instance& i : table.instances) {
    if (i.handle == self_) {
      selfListed = true, ++count;
    } else if (HoldsLiveLock(dir_, i.handle)) {
      ++count;
    }
  }
  return selfListed ? count : count + 1;
}

std::vector<uint16_t> ModuleRegistry::othersNewestFirst() {
  if (!joined_) return {};
  std::vector<uint16_t> live;
  for (uint16_t handle : ReadTable(dir_).newestFirst(self_))
    if (HoldsLiveLock(dir_, handle)) live.push_back(handle);
  return live;
}

}  // namespace kernel
