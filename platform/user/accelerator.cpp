// Accelerator tables: loading them and turning matching key presses into WM_COMMAND.
#include <map>

#include "fault_points.h"
#include "user/user_internal.h"

namespace user {

namespace {

// Loading a table twice gives the same handle, as a resource loaded once stays loaded.
HandleTable<const AccelTableResource*> g_tables;
std::map<const AccelTableResource*, uint16_t> g_loaded;

}  // namespace

void ResetAccelerators() {
  g_tables.clear();
  g_loaded.clear();
}

}  // namespace user

using namespace user;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  if (faults::Injected("LoadAccelerators")) return HACCEL();
  const ResourceSet* set = Resources();
  if (!IsModuleInstance(instance) || !set) return HACCEL();
  for (int i = 0; i < set->accelTableCount; ++i) {
    const AccelTableResource* table = &set->accelTables[i];
    if (!NameMatches(table->name, table->id, name)) continue;
    auto it = g_loaded.find(table);
    if (it != g_loaded.end()) return HACCEL(it->second);
    uint16_t value = g_tables.add(std::make_unique<const AccelTableResource*>(table));
    if (value) g_loaded[table] = value;
    return HACCEL(value);
  }
  return HACCEL();
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !IsWindow(hwnd)) return 0;
  const AccelTableResource* const* data = g_tables.find(table.value);
  if (!data) return 0;
  uint16_t held = State().keyModifiers;
  BYTE heldFlags = BYTE(((held & BackendShift) ? FSHIFT : 0) | ((held & BackendCtrl) ? FCONTROL : 0) |
                        ((held & BackendAlt) ? FALT : 0));
  for (int i = 0; i < (*data)->entryCount; ++i) {
    const AccelEntryResource& entry = (*data)->entries[i];
    // Character entries (matched against WM_CHAR) are not supported: the program has none.
    if (!(entry.flags & FVIRTKEY) || entry.key != msg->wParam) continue;
    if ((entry.flags & (FSHIFT | FCONTROL | FALT)) != heldFlags) continue;
    SendMessage(hwnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}
