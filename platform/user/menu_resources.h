// Menus loaded from the resources, and their handles.
#ifndef TALLIX_PLATFORM_USER_MENU_RESOURCES_H
#define TALLIX_PLATFORM_USER_MENU_RESOURCES_H

#include "win16.h"
#include "win16res.h"

namespace user {

const MenuResource* menuData(HMENU menu);
// The window's menu when it has one with at least one popup, else nullptr.
const MenuResource* windowMenu(HWND hwnd);
void resetMenus();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MENU_RESOURCES_H
