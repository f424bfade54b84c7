// SdlWithoutInputMethod: steers SDL's and Xlib's start-up through the environment, the only way either
// offers, for this process alone (the program starts no other).
#include "sdl_input_method.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {
bool composeOff = false;
std::optional<std::string> givenLocale;   // LC_ALL as the program found it, while ours stands in
}  // namespace

void SdlWithoutInputMethod() {
  // An address of no transport makes libdbus fail at once; an unset or empty one would have it launch a
  // session bus (forking dbus-launch) or connect to the system's.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:", 1);
  // Compose sequences only ever make typed characters, which this program then never reads.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // SDL switches to the environment's locale only while it opens X's input method, for the characters
  // typed; the program itself runs in C throughout. In C the input method reads no locale files and
  // Xlib sets up its smallest tables (a few hundred kB less resident than in a UTF-8 locale).
  if (const char* locale = std::getenv("LC_ALL")) givenLocale = locale;
  setenv("LC_ALL", "C", 1);
  composeOff = true;
}

void SdlComposeTableForWayland() {
  if (composeOff) {
    unsetenv("XCOMPOSEFILE");
    if (givenLocale)
      setenv("LC_ALL", givenLocale->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  composeOff = false;
}
