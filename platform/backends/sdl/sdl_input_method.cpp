// SdlWithoutInputMethod: steers SDL's and Xlib's start-up through the environment, the only way either
// offers, for this process alone (the program starts no other).
#include "sdl_input_method.h"

#include <cstdlib>

void SdlWithoutInputMethod() {
  // An empty address makes libdbus fail at once, where an unset one would try to launch a bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "", 1);
  // Compose sequences only ever make typed characters, which this program then never reads.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
}
