// A table that hands out 16-bit handle values for objects the platform owns. Shared by KERNEL and USER;
// GDI keeps its own.
#ifndef TALLIX_PLATFORM_HANDLE_TABLE_H
#define TALLIX_PLATFORM_HANDLE_TABLE_H

#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

template <class T>
class HandleTable {
 public:
  // Stores the object under a free non-zero value; 0 when all 65535 values are taken. Values are handed
  // out round-robin, so a handle just freed is not met again soon by a caller that kept it.
  uint16_t add(std::unique_ptr<T> object) {
    assert(object);   // a handle to nothing would read as unknown to find()
    if (objects_.size() >= 0xFFFF) return 0;
    do {
      next_ = uint16_t(next_ == 0xFFFF ? 1 : next_ + 1);
    } while (objects_.count(next_));
    [[maybe_unused]] bool added = objects_.emplace(next_, std::move(object)).second;
    assert(added && next_ != 0);
    return next_;
  }
  // The object found last is remembered: most lookups ask for the same window or block again.
  T* find(uint16_t value) const {
    if (value == lastValue_ && value != 0) return last_;
    auto it = objects_.find(value);
    if (it == objects_.end()) return nullptr;
    lastValue_ = value, last_ = it->second.get();
    return last_;
  }
  // Takes the object out of the table; nullptr for an unknown value.
  std::unique_ptr<T> take(uint16_t value) {
    auto it = objects_.find(value);
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    if (value == lastValue_) lastValue_ = 0;
    return object;
  }
  void clear() {
    objects_.clear();
    next_ = 0;
    lastValue_ = 0;
  }
  size_t size() const { return objects_.size(); }
  // Iteration in handle order (not creation order).
  auto begin() const { return objects_.begin(); }
  auto end() const { return objects_.end(); }

 private:
  std::map<uint16_t, std::unique_ptr<T>> objects_;
  uint16_t next_ = 0;
  mutable uint16_t lastValue_ = 0;   // 0: nothing remembered
  mutable T* last_ = nullptr;
};

#endif  // TALLIX_PLATFORM_HANDLE_TABLE_H
