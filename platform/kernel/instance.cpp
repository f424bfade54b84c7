// This process's instance of the module: alone, or one of several found through the module registry,
// with GetInstanceData answered by the other instance and GetModuleUsage counting the live ones.
#include <memory>
#include <set>

#include "kernel/executable_image.h"
#include "kernel/instance_link.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_registry.h"

namespace {

// A lone instance's handle; any non-zero value would do, a fixed one keeps logs and tests readable.
constexpr uint16_t kLoneInstance = 1;

HINSTANCE g_instance;
HINSTANCE g_previous;
std::unique_ptr<kernel::ModuleRegistry> g_module;
kernel::InstanceServer g_server;
// Instances that let a request go unanswered: asking them again would only wait as long again.
std::set<uint16_t> g_silent;

bool IsSelf(HINSTANCE instance) { return instance && instance == g_instance; }

}  // namespace

HINSTANCE KernelStartInstance(const std::string& desktop, FdWatcher watcher) {
  KernelReset();
  g_instance = HINSTANCE(kLoneInstance);
  if (desktop.empty() || !watcher) return g_instance;
  auto module = std::make_unique<kernel::ModuleRegistry>();
  uint16_t self = 0, previous = 0;
  if (!module->join(desktop, &self, &previous)) return g_instance;
  g_module = std::move(module);
  g_instance = HINSTANCE(self);
  g_previous = HINSTANCE(previous);
  g_server.start(g_module->listenSocket(), std::move(watcher));
  return g_instance;
}

HINSTANCE KernelInstance() { return g_instance; }

HINSTANCE KernelPreviousInstance() { return g_previous; }

void KernelFdReadable(int fd) { g_server.readable(fd); }

kernel::ModuleRegistry* KernelModule() { return g_module.get(); }

int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cbData) {
  if (!hInstance || !pData || cbData < 0) return 0;
  // This instance's own data segment: the bytes at pData already are the ones asked for.
  if (IsSelf(hInstance)) return cbData;
  if (!g_module || cbData == 0 || size_t(cbData) > kernel::kMaxRequestBytes) return 0;
  if (g_silent.count(hInstance.value) || !g_module->isLive(hInstance.value)) return 0;
  // The same variable lies at the same offset from the load address in every instance of the executable.
  std::optional<uint64_t> offset = kernel::DataOffset(pData, size_t(cbData));
  if (!offset) return 0;
  if (!kernel::RequestInstanceData(g_module->socketPath(hInstance.value), *offset, size_t(cbData), pData)) {
    g_silent.insert(hInstance.value);
    return 0;
  }
  return cbData;
}

int GetModuleUsage(HINSTANCE hInstance) {
  if (!g_module) return IsSelf(hInstance) ? 1 : 0;
  if (!IsSelf(hInstance) && !g_module->isLive(hInstance.value)) return 0;
  return g_module->liveCount();
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void FreeProcInstance(FARPROC) {}

void KernelReset() {
  KernelFreeAllMemory();
  g_server.stop();
  g_module.reset();   // leaves the module
  g_silent.clear();
  g_instance = HINSTANCE();
  g_previous = HINSTANCE();
}
