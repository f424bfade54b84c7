// The program's registered resources and their names. Cursors, icons, menus, dialogs and accelerator
// tables are looked up here.
#ifndef TALLIX_PLATFORM_USER_RESOURCES_H
#define TALLIX_PLATFORM_USER_RESOURCES_H

#include <cstdint>

#include "win16.h"
#include "win16res.h"

namespace user {

// Handles of the module's resources (cursors, icons, accelerator tables): the same in every instance.
constexpr uint16_t kArrowHandle = 1;        // the system arrow cursor
constexpr uint16_t kResourceHandle = 0x100; // + the resource's index among those of its kind

const ResourceSet* resources();
// Whether the program's instance handle (the only one whose resources exist) was passed.
bool isModuleInstance(HINSTANCE instance);
bool nameMatches(const char* resourceName, UINT resourceId, LPCSTR wanted);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_RESOURCES_H
