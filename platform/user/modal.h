// Modal windows (dialogs and message boxes): the windows they disable, and their run, a loop on the
// queue that lasts until the window's result is set.
#ifndef TALLIX_PLATFORM_USER_MODAL_H
#define TALLIX_PLATFORM_USER_MODAL_H

#include <vector>

#include "platform.h"
#include "user/window_registry.h"

namespace user {

// Disables every window (owner NULL) or the owner for a modal window; returns what it disabled.
std::vector<HWND> disableForModal(HWND owner);
void reenableAfterModal(const std::vector<HWND>& disabled);
// Shows the modal window (unless it has gone or ended already), dispatches until its loop ends, enables
// `disabled` again and destroys the window; returns its result. A WM_QUIT ends the loop too, with
// `resultOnQuit`, and is posted again for the loop outside.
int runModal(HWND modal, const std::vector<HWND>& disabled, int resultOnQuit);
// Ends the modal window's loop with `result`.
void endModal(Window& window, int result);

// What a dialog (dialog.cpp) or a message box (message_box.cpp) shows besides pictures, in the order it
// draws it, appended to *controls; false, adding nothing, for a window of another kind.
bool dialogControls(HWND hwnd, std::vector<PlatformControl>* controls);
bool messageBoxControls(HWND hwnd, std::vector<PlatformControl>* controls);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MODAL_H
