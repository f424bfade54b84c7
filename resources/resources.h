// The resources of the Tallix module, ready for RegisterResources before WinMain runs.
#ifndef TALLIX_RESOURCES_RESOURCES_H
#define TALLIX_RESOURCES_RESOURCES_H

#include "win16res.h"

extern const ResourceSet TallixResources;

// The menu's commands, the wParam of the WM_COMMAND they send (also from the accelerators).
constexpr WORD IDM_ABOUT = 1;
constexpr WORD IDM_COPY = 2;
constexpr WORD IDM_PASTE = 3;

// The icon "TALLIX" and cursor 1 live in files of their own so that their art reads as a picture.
extern const IconResource TallixIcon;
extern const CursorResource KeypadCursorResource;

#endif  // TALLIX_RESOURCES_RESOURCES_H
