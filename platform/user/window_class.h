// Window classes: those this instance registered or met, and the record the module registry keeps of
// each, so that every instance of the module can create windows of a class one of them registered.
#ifndef TALLIX_PLATFORM_USER_WINDOW_CLASS_H
#define TALLIX_PLATFORM_USER_WINDOW_CLASS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win16.h"

namespace user {

struct RegisteredClass {
  std::string name;
  WNDCLASS wc;            // its name pointers are not kept: the record's block may be freed
  std::string menuName;   // a menu named by text; a numbered one stays in wc.lpszMenuName
};

// This process's classes, then those another instance of the module registered; nullptr for none.
const RegisteredClass* findClass(LPCSTR name);
void resetClasses();

// The record the module registry keeps of a class, and the class back from it (nothing when the record
// does not hold up, such as a procedure outside this executable's code). In class_record.cpp.
std::optional<std::vector<uint8_t>> describeClass(const RegisteredClass& cls);
std::optional<RegisteredClass> classFrom(const std::string& name, const std::vector<uint8_t>& data);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_WINDOW_CLASS_H
