// The push button of dialogs and message boxes.
#ifndef TALLIX_PLATFORM_USER_BUTTON_H
#define TALLIX_PLATFORM_USER_BUTTON_H

#include <string>

#include "win16.h"

namespace user {

void drawPushButton(HDC hdc, const RECT& rect, const std::string& text, bool isDefault, bool pressed);

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_BUTTON_H
