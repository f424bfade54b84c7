// The module's instance: every process runs exactly one, so it is always a first instance.
#include "kernel/kernel_internal.h"

namespace {

// Any non-zero value would do; a fixed one keeps logs and tests readable.
constexpr uint16_t kInstanceValue = 1;
HINSTANCE g_instance;

bool IsRunning(HINSTANCE instance) { return instance && instance == g_instance; }

}  // namespace

HINSTANCE KernelStartInstance() {
  g_instance = HINSTANCE(kInstanceValue);
  return g_instance;
}

HINSTANCE KernelInstance() { return g_instance; }

int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cbData) {
  if (!IsRunning(hInstance) || !pData || cbData < 0) return 0;
  // The previous instance's data segment is this process's own: the bytes at pData already are the
  // ones asked for, so the copy has nothing to move.
  return cbData;
}

int GetModuleUsage(HINSTANCE hInstance) { return IsRunning(hInstance) ? 1 : 0; }

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void FreeProcInstance(FARPROC) {}

void KernelReset() {
  KernelFreeAllMemory();
  g_instance = HINSTANCE();
}
