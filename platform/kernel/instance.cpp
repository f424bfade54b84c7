// This process's instance of the module: alone, or one of several found through the module registry,
// with GetInstanceData answered by the other instance and GetModuleUsage counting the live ones.
#include <errno.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The window procedures of this executable, as offsets into its code (0: a free place): those its
// classes were registered with here, and those the instance this one took over from knew. A class record
// in the module's table is used only with one of these, so that a damaged record can never make this
// process call into the middle of its code. It lies in the data segment, where another instance reads it
// as it reads any instance data.
constexpr size_t kMaxWindowProcedures = 16;
uint64_t g_windowProcedures[kMaxWindowProcedures];

// A start asks the running instances newest first: each has this long to answer, and all of them
// together no longer than the total, after which the start goes on as a first instance.
constexpr auto kAskEach = std::chrono::milliseconds(500);
constexpr auto kAskAll = std::chrono::milliseconds(2000);

bool IsSelf(HINSTANCE instance) { return instance && instance == g_instance; }

// Merges another instance's window procedures into this one's.
void LearnWindowProcedures(const uint64_t (&known)[kMaxWindowProcedures]) {
  for (uint64_t offset : known)
    if (offset) KernelAddWindowProcedure(offset);
}

// The newest running instance that answers within the bounded wait; 0 when none does (or none runs). The
// answer is its list of window procedures, which this instance then knows too.
uint16_t FirstToAnswer(kernel::ModuleRegistry& module) {
  std::optional<uint64_t> offset = kernel::DataOffset(g_windowProcedures, sizeof g_windowProcedures);
  if (!offset) return 0;
  auto deadline = std::chrono::steady_clock::now() + kAskAll;
  for (uint16_t candidate : module.othersNewestFirst()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    uint64_t known[kMaxWindowProcedures] = {};
    if (kernel::RequestInstanceData(module.socketPath(candidate), *offset, sizeof known, known,
                                    std::min<std::chrono::milliseconds>(kAskEach, left))) {
      LearnWindowProcedures(known);
      return candidate;
    }
    g_silent.insert(candidate);
  }
  return 0;
}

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
  g_server.start(g_module->listenSocket(), std::move(watcher));
  if (previous) {
    g_previous = HINSTANCE(FirstToAnswer(*g_module));
    if (!g_previous) KernelStartAsFirst("no running instance answers");
  }
  return g_instance;
}

void KernelStartAsFirst(const char* why) {
  g_previous = HINSTANCE();
  if (!g_module) return;
#if defined(__GLIBC__)
  const char* program = program_invocation_short_name;
#else
  const char* program = "tallix";
#endif
  std::fprintf(stderr, "%s: %s: starting as a first instance\n", program, why);
  g_module->forgetClasses();
}

void KernelAddWindowProcedure(uint64_t codeOffset) {
  if (codeOffset == 0 || KernelKnowsWindowProcedure(codeOffset)) return;
  uint64_t* place = std::find(std::begin(g_windowProcedures), std::end(g_windowProcedures), uint64_t(0));
  if (place != std::end(g_windowProcedures)) *place = codeOffset;
}

bool KernelKnowsWindowProcedure(uint64_t codeOffset) {
  return codeOffset && std::find(std::begin(g_windowProcedures), std::end(g_windowProcedures), codeOffset) !=
                           std::end(g_windowProcedures);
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
  std::fill(std::begin(g_windowProcedures), std::end(g_windowProcedures), uint64_t(0));
  g_instance = HINSTANCE();
  g_previous = HINSTANCE();
}
