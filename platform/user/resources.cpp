// The program's registered resources: lookup by name or number, and the string table.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "fault_points.h"
#include "kernel/kernel_internal.h"
#include "user/resources.h"

namespace user {

namespace {

// The module's data, like a program's resources in its executable file: it outlives PlatformStop.
const ResourceSet* g_resources = nullptr;

}  // namespace

const ResourceSet* resources() { return g_resources; }

bool isModuleInstance(HINSTANCE instance) { return instance && instance == KernelInstance(); }

bool nameMatches(const char* resourceName, UINT resourceId, LPCSTR wanted) {
  if (!wanted) return false;
  if (IS_INTRESOURCE(wanted)) return !resourceName && resourceId == UINT(uintptr_t(wanted));
  return resourceName && strcasecmp(resourceName, wanted) == 0;
}

}  // namespace user

using namespace user;

void RegisterResources(const ResourceSet* resources) { g_resources = resources; }

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int maxChars) {
  if (!buffer || maxChars <= 0) return 0;
  buffer[0] = '\0';
  if (faults::Injected("LoadString")) return 0;
  const ResourceSet* set = resources();
  if (!isModuleInstance(instance) || !set) return 0;
  for (int i = 0; i < set->stringCount; ++i) {
    const StringResource& s = set->strings[i];
    if (s.id != id || !s.text) continue;
    size_t length = std::min(std::strlen(s.text), size_t(maxChars - 1));
    std::memcpy(buffer, s.text, length);
    buffer[length] = '\0';
    return int(length);
  }
  return 0;
}
