// The module's shared records (objects and window classes) in its table. Every change takes the module
// lock and rewrites the table whole (module_folder.h); a lookup reads the table as it is, without a lock.
#include "kernel/module_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>

#include "kernel/module_folder.h"

namespace kernel {

template <class Change>
bool ModuleRegistry::update(Change change) {
  if (!joined_ || !lock()) return false;
  ModuleTable table = ReadTable(dir_);
  bool ok = table.key == key_ && change(table);
  // A change may only add what the table can hold: anything past a limit would be dropped at the next
  // read, unnoticed by the instance that added it.
  assert(!ok || (table.objects.size() <= kMaxObjects && table.classes.size() <= kMaxClasses &&
                 table.instances.size() <= kMaxInstances));
  ok = ok && WriteTable(dir_, table);
  unlock();
  return ok;
}

uint16_t ModuleRegistry::addObject(uint8_t kind, const std::vector<uint8_t>& data) {
  uint16_t handle = 0;
  bool added = update([&](ModuleTable& table) { return (handle = table.addObject(kind, data)) != 0; });
  return added ? handle : 0;
}

std::optional<SharedObject> ModuleRegistry::findObject(uint16_t handle) {
  if (!joined_) return std::nullopt;
  ModuleTable table = ReadTable(dir_);
  if (table.key != key_) return std::nullopt;
  for (SharedObject& object : table.objects)
    if (object.handle == handle) return std::move(object);
  return std::nullopt;
}

bool ModuleRegistry::removeObject(uint16_t handle) {
  bool found = false;
  update([&](ModuleTable& table) {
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
  ModuleTable table = ReadTable(dir_);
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
  return update([&](ModuleTable& table) { return table.addClass(name, data); });
}

std::optional<std::vector<uint8_t>> ModuleRegistry::findClass(const std::string& name) {
  if (!joined_) return std::nullopt;
  ModuleTable table = ReadTable(dir_);
  if (table.key != key_) return std::nullopt;
  const std::vector<uint8_t>* data = table.findClass(name);
  if (!data) return std::nullopt;
  return *data;
}

bool ModuleRegistry::forgetClasses() {
  return update([](ModuleTable& table) {
    table.classes.clear();
    return true;
  });
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ModuleRegistry::classes() {
  if (!joined_) return {};
  ModuleTable table = ReadTable(dir_);
  if (table.key != key_) return {};
  return table.classes;
}

}  // namespace kernel
