// The key and focus state (key_focus.h).
#include "user/key_focus.h"

namespace user {

KeyState& keyState() {
  static KeyState keys;
  return keys;
}

void resetKeys() { keyState() = KeyState{}; }

Window* activeWindow() {
  const auto& order = windowRegistry().zOrder;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = findWindowRecord(*it);
    if (w && w->visible) return w;
  }
  return nullptr;
}

}  // namespace user
