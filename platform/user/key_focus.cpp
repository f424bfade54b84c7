// The key and focus state (key_focus.h).
#include "user/key_focus.h"

namespace user {

KeyState& Keys() {
  static KeyState keys;
  return keys;
}

void ResetKeys() { Keys() = KeyState{}; }

Window* ActiveWindow() {
  const auto& order = Registry().zOrder;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (w && w->visible) return w;
  }
  return nullptr;
}

}  // namespace user
