// The module registry: how the instances of one executable on one desktop find each other, and the
// module's shared records (window classes, shared GDI objects) that outlive the instance that made them.
// It is a private directory of the user's (0700, under $XDG_RUNTIME_DIR, else /tmp/tallix-UID) with one
// folder per module: a table file changed only under a lock, and per instance a lock file held while it
// runs (so that a killed instance is seen as gone at once, whatever became of its process id) and the
// socket it answers requests on (instance_link.cpp). Everything read from there comes from other
// processes: it is checked before use, and whatever does not check out is dropped, never trusted. The
// formats are in module_formats.h, the folder and its lock protocol in module_folder.h; membership (join,
// leave, who runs) is module_membership.cpp, the shared records module_registry.cpp.
#ifndef TALLIX_PLATFORM_MODULE_REGISTRY_H
#define TALLIX_PLATFORM_MODULE_REGISTRY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/module_formats.h"

namespace kernel {

class ModuleRegistry {
 public:
  ModuleRegistry() = default;
  ~ModuleRegistry();
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

  // Joins the module of this executable on `desktop` as a new instance: its handle in *self, and in
  // *previous the running instance started last (0 when none runs; then anything a killed instance left
  // is cleared). False when the registry cannot be used (no private directory, a lock not got within
  // the bounded wait): the instance then runs alone.
  bool join(const std::string& desktop, uint16_t* self, uint16_t* previous);
  // Leaves the module; the last instance out removes the module's folder with everything in it.
  void leave();
  bool joined() const { return joined_; }

  // This instance's listening socket for requests (non-blocking; -1 when not joined).
  int listenSocket() const { return listenFd_; }
  // Where instance `instance` answers requests (a path that fits a Unix socket address; empty if none).
  std::string socketPath(uint16_t instance) const;
  // Whether the instance is in the table and alive; the number of live instances (0 on failure).
  bool isLive(uint16_t instance);
  int liveCount();
  // The other live instances, the one started last first.
  std::vector<uint16_t> othersNewestFirst();

  // Shared objects: add gives a new handle at or above kFirstSharedHandle (0 on failure); find fills
  // *object; remove says whether it was there. The version changes whenever the table does, and costs
  // one stat() to read.
  uint16_t addObject(uint8_t kind, const std::vector<uint8_t>& data);
  std::optional<SharedObject> findObject(uint16_t handle);
  bool removeObject(uint16_t handle);
  // The handles of all shared objects; nullopt when the table cannot be read (it is gone or not ours).
  std::optional<std::vector<uint16_t>> objectHandles();
  uint64_t version() const;

  // Window classes by name (compared without case): add fails when the name is taken.
  bool addClass(const std::string& name, const std::vector<uint8_t>& data);
  std::optional<std::vector<uint8_t>> findClass(const std::string& name);
  // Removes every class record: the classes are to be registered anew by this instance, as a first one
  // would (the instances running already keep the classes they know). False when the table could not be
  // changed.
  bool forgetClasses();
  // Every class record (name and record) as the table has it now.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> classes();

 private:
  template <class Change>
  bool update(Change change);   // locks, reads, changes, writes back when change returns true
  bool lock();
  void unlock();
  void closeFolder();

  bool joined_ = false;
  std::string dir_;   // the module's folder
  std::string key_;   // what the table's first line must name
  uint16_t self_ = 0;
  int lockFd_ = -1;   // the module lock, held only inside update()
  int liveFd_ = -1;   // this instance's lock file, held from join to leave
  int listenFd_ = -1;
  int dirFd_ = -1;    // the module's folder, for socket paths too long to name it in full
};

// The base folder of the registry; created 0700 when missing. Empty when it is not a directory of this
// user's that only the user can enter.
std::string RegistryBase();

}  // namespace kernel

#endif  // TALLIX_PLATFORM_MODULE_REGISTRY_H
