// The key and focus state: which window takes keys sent to no window in particular, and what the queue
// knows of the key message retrieved last (its modifiers and character, and whether Alt went down
// alone), which TranslateMessage, TranslateAccelerator and the menu bar read.
#ifndef TALLIX_PLATFORM_USER_KEY_FOCUS_H
#define TALLIX_PLATFORM_USER_KEY_FOCUS_H

#include <cstdint>

#include "user/window_registry.h"

namespace user {

struct KeyState {
  uint16_t keyModifiers = 0;   // BackendModifier bits of the key message retrieved last
  // The key message retrieved last and the character its key types, for TranslateMessage.
  MSG lastKey{};
  char32_t lastKeyCharacter = 0;
  bool altAlone = false;       // Alt went down and nothing else happened since
};

KeyState& keyState();
void resetKeys();

// The window that takes keys sent to no particular window: the topmost shown window.
Window* activeWindow();

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_KEY_FOCUS_H
