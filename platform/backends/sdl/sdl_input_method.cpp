// SdlWithoutInputMethod: steers SDL's and Xlib's start-up through the environment, the only way either
// offers, for this process alone (the program starts no other).
#include "sdl_input_method.h"

#include <cstdlib>

namespace {
bool composeOff = false;
}  // namespace

void SdlWithoutInputMethod() {
  // An address of no transport makes libdbus fail at once; an unset or empty one would have it launch a
  // session bus (forking dbus-launch) or connect to the system's.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:", 1);
  // Compose sequences only ever make typed characters, which this program then never reads.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  composeOff = true;
}

void SdlComposeTableForWayland() {
  if (composeOff) unsetenv("XCOMPOSEFILE");
  composeOff = false;
}
