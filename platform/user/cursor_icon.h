// Cursors and icons: the backend's cursor and a window's icon. Stands on the session, the resources and
// the window registry.
#ifndef TALLIX_PLATFORM_USER_CURSOR_ICON_H
#define TALLIX_PLATFORM_USER_CURSOR_ICON_H

#include "user/window_registry.h"

namespace user {

HCURSOR arrowCursor();
void setWindowIcon(Window& window, HICON icon);
void resetCursorsAndIcons();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_CURSOR_ICON_H
