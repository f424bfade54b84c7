// The classes of this instance and RegisterClass (window_class.h).
#include "user/window_class.h"

#include <strings.h>

#include "fault_points.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"
#include "user/session.h"

namespace user {

namespace {

std::vector<RegisteredClass>& classes() {
  static std::vector<RegisteredClass> classes;
  return classes;
}

}  // namespace

// Looks among this process's classes first, ignoring case, then asks the module registry and keeps
// what it finds for the next call. The pointer holds only until the list grows or is reset.
const RegisteredClass* findClass(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const RegisteredClass& c : classes()) {
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  }
  kernel::ModuleRegistry* module = KernelModule();
  std::optional<std::vector<uint8_t>> data = module ? module->findClass(name) : std::nullopt;
  std::optional<RegisteredClass> shared = data ? classFrom(name, *data) : std::nullopt;
  if (!shared) return nullptr;
  classes().push_back(std::move(*shared));
  return &classes().back();
}

void resetClasses() { classes().clear(); }

}  // namespace user

using namespace user;

BOOL RegisterClass(const WNDCLASS* wc) {
  if (faults::Injected("RegisterClass")) return FALSE;
  // findClass also sees classes that other instances registered, so a name taken by any of them is
  // refused here.
  if (!started() || !wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || findClass(wc->lpszClassName)) {
    return FALSE;
  }
  RegisteredClass cls{wc->lpszClassName, *wc, {}};
  // The caller's strings may not outlive the call: the class name is already copied into cls.name,
  // and a menu name given as text is copied below.
  cls.wc.lpszClassName = nullptr;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    cls.menuName = wc->lpszMenuName;
    cls.wc.lpszMenuName = nullptr;
  }
  // A class belongs to the module: every instance may create its windows, and none may register it again.
  if (kernel::ModuleRegistry* module = KernelModule()) {
    // The module's record is added before the local one, so a failure leaves this process's list
    // unchanged.
    std::optional<std::vector<uint8_t>> data = describeClass(cls);
    if (!data || !module->addClass(cls.name, *data)) return FALSE;
  }
  classes().push_back(std::move(cls));
  return TRUE;
}
