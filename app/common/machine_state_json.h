// The calculator's state as the one JSON line that tallix-headless's `state` command prints and the web
// page reports to its module: the registers, flags and what the display panel shows.
#ifndef TALLIX_APP_COMMON_MACHINE_STATE_JSON_H
#define TALLIX_APP_COMMON_MACHINE_STATE_JSON_H

#include <string>

#include "win16.h"

// The state line (without a line end); `instance` is the program's, for the error messages' strings.
std::string MachineStateJson(HINSTANCE instance);

// The text the display panel shows on its left: the message of a pending error (empty when it cannot be
// loaded, as the panel then draws nothing there), else DisplayText; in the program's character set.
std::string PanelText(HINSTANCE instance);

#endif  // TALLIX_APP_COMMON_MACHINE_STATE_JSON_H
