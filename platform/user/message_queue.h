// The message queue and the pump under it: posted messages, the backend's input turned into messages
// for the right window, paint messages when nothing else waits, and the ending of the program once the
// backend's input has ended. It stands on the window registry, painting and the key state. Its one call
// up is a click on a menu bar, which enters the menu mode; the menu mode's loop waits here in turn.
#ifndef TALLIX_PLATFORM_USER_MESSAGE_QUEUE_H
#define TALLIX_PLATFORM_USER_MESSAGE_QUEUE_H

#include "backend.h"
#include "win16.h"

namespace user {

// The next message for the filter; false (with msg WM_QUIT) when the program is to end. Used by
// GetMessage and by the modal loops of dialogs and message boxes.
bool nextMessage(MSG* msg, HWND filter, UINT filterMin, UINT filterMax);
// Presents, then blocks for the backend's next event (or takes one handed back), serving the requests
// of other instances meanwhile; false once the input has ended.
bool waitBackendEvent(BackendEvent* event);
// Hands an event back, for the next wait to take before any other: a nested loop (the menu's) that ends
// on an event leaves it to be handled in the ordinary way.
void returnBackendEvent(const BackendEvent& event);
// What the window manager's close button does to this window.
void closeAsButton(HWND hwnd);
void resetQueue();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_MESSAGE_QUEUE_H
