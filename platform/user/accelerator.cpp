// Accelerator tables: loading them and turning matching key presses into WM_COMMAND.
#include "fault_points.h"
#include "user/key_focus.h"
#include "user/resources.h"

using namespace user;

// As cursors and icons are (cursor_icon.cpp), tables are named by their place among the module's
// resources, so that every instance of the module knows a table by the handle the first one loaded.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  if (faults::Injected("LoadAccelerators")) return HACCEL();
  const ResourceSet* set = resources();
  if (!isModuleInstance(instance) || !set) return HACCEL();
  for (int i = 0; i < set->accelTableCount; ++i) {
    const AccelTableResource& table = set->accelTables[i];
    if (nameMatches(table.name, table.id, name)) return HACCEL(uint16_t(kResourceHandle + i));
  }
  return HACCEL();
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !IsWindow(hwnd)) return 0;
  const ResourceSet* set = resources();
  if (!set || table.value < kResourceHandle || table.value - kResourceHandle >= set->accelTableCount) return 0;
  const AccelTableResource* const data = &set->accelTables[table.value - kResourceHandle];
  uint16_t held = keyState().keyModifiers;
  BYTE heldFlags = BYTE(((held & BackendShift) ? FSHIFT : 0) | ((held & BackendCtrl) ? FCONTROL : 0) |
                        ((held & BackendAlt) ? FALT : 0));
  for (int i = 0; i < data->entryCount; ++i) {
    const AccelEntryResource& entry = data->entries[i];
    // Character entries (matched against WM_CHAR) are not supported: the program has none.
    if (!(entry.flags & FVIRTKEY) || entry.key != msg->wParam) continue;
    if ((entry.flags & (FSHIFT | FCONTROL | FALT)) != heldFlags) continue;
    SendMessage(hwnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}
