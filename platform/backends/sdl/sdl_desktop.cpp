// Desktop names from the environment the video driver opened.
#include "sdl_desktop.h"

#include <cstring>

std::string NormalisedXDisplay(const std::string& display) {
  // The last colon splits the name, so a host with colons of its own stays whole.
  size_t colon = display.rfind(':');
  if (colon == std::string::npos) return {};
  std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  if (size_t dot = number.find('.'); dot != std::string::npos) {
    std::string screen = number.substr(dot + 1);
    // A dot needs digits behind it: ":0.1" goes on as ":0", while ":0." is refused.
    if (screen.empty() || screen.find_first_not_of("0123456789") != std::string::npos) return {};
    number.resize(dot);
  }
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
  if (host == "unix") host.clear();
  // Nine digits always fit an unsigned long, so stoul cannot throw; the round trip drops leading
  // zeros, making ":00" and ":0" one name.
  return host + ":" + std::to_string(std::stoul(number.substr(0, 9)));
}

std::string DesktopName(const char* driver, const char* display, const char* wayland) {
  if (driver == nullptr) return {};
  if (std::strcmp(driver, "x11") == 0 && display != nullptr) {
    std::string name = NormalisedXDisplay(display);
    return name.empty() ? std::string() : "x11:" + name;
  }
  if (std::strcmp(driver, "wayland") == 0) {
    // libwayland's own default, so an unset variable and an explicit "wayland-0" name the same
    // desktop.
    std::string socket = wayland != nullptr && *wayland != '\0' ? wayland : "wayland-0";
    return "wayland:" + socket;
  }
  return {};
}
