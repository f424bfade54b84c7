// Menus loaded from the resources (menu_resources.h), with LoadMenu and GetMenu.
#include "user/menu_resources.h"

#include <map>

#include "kernel/handle_table.h"
#include "user/resources.h"
#include "user/session.h"
#include "user/window_registry.h"

namespace user {

namespace {

// Gives menu resources their handles and finds them again. LoadMenu searches the resource set by
// name or id and hands out one handle per menu; windowMenu and GetMenu start from the handle kept
// in the window's record. g_menus leads from handle to resource, g_loaded from resource to handle.
HandleTable<const MenuResource*> g_menus;
// Loading a menu twice gives the same handle, as a resource loaded once stays loaded.
std::map<const MenuResource*, uint16_t> g_loaded;

}  // namespace

const MenuResource* menuData(HMENU menu) {
  const MenuResource* const* data = g_menus.find(menu.value);
  return data ? *data : nullptr;
}

const MenuResource* windowMenu(HWND hwnd) {
  Window* w = findWindowRecord(hwnd);
  const MenuResource* menu = w ? menuData(w->menu) : nullptr;
  // The menu mode takes indexes modulo popupCount, so a menu without popups must not reach it.
  return menu && menu->popupCount > 0 ? menu : nullptr;
}

void resetMenus() {
  // Cleared together: LoadMenu would return a handle left in g_loaded without checking g_menus.
  g_menus.clear();
  g_loaded.clear();
}

}  // namespace user

using namespace user;

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = resources();
  if (!started() || !isModuleInstance(instance) || !set) return HMENU();
  for (int i = 0; i < set->menuCount; ++i) {
    const MenuResource* menu = &set->menus[i];
    if (!nameMatches(menu->name, menu->id, name)) continue;
    auto it = g_loaded.find(menu);
    if (it != g_loaded.end()) return HMENU(it->second);
    uint16_t value = g_menus.add(std::make_unique<const MenuResource*>(menu));
    // A zero value is not remembered, so the next call tries again.
    if (value) g_loaded[menu] = value;
    return HMENU(value);
  }
  return HMENU();
}

HMENU GetMenu(HWND hwnd) {
  Window* w = findWindowRecord(hwnd);
  return w ? w->menu : HMENU();
}
