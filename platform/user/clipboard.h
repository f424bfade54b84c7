// The clipboard's state outside its API calls: only its reset, for the platform's stop.
#ifndef TALLIX_PLATFORM_USER_CLIPBOARD_H
#define TALLIX_PLATFORM_USER_CLIPBOARD_H

namespace user {

void resetClipboard();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_CLIPBOARD_H
