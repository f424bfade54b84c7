// The state line of the driver and the web page, from the calculator's globals.
#include "machine_state_json.h"

#include <cstdio>

#include "json_text.h"
#include "platform.h"
#include "shell/face.h"
#include "tallix/calc.h"

namespace {

// Registers as printf "%.17g" writes them: exact enough to tell any two doubles apart.
std::string Double(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

std::string PanelText(HINSTANCE instance) {
  if (ErrorId == 0) return DisplayText;
  char message[29];
  return LoadString(instance, UINT(ErrorId), message, sizeof message) != 0 ? message : "";
}

std::string MachineStateJson(HINSTANCE instance) {
  char annunciators[50];
  BuildAnnunciators(annunciators, sizeof annunciators);
  std::string panel = PanelText(instance);
  char numbers[200];
  std::snprintf(numbers, sizeof numbers,
                "\"ShiftFlag\": %d, \"HypFlag\": %d, \"AngleMode\": %d, \"NumberBase\": %d, \"DisplayMode\": %d, "
                "\"DisplayDigits\": %d, \"DigitPrompt\": %d, \"EntryActive\": %d, \"ErrorId\": %d, ",
                ShiftFlag, HypFlag, AngleMode, NumberBase, DisplayMode, DisplayDigits, DigitPrompt, EntryActive,
                ErrorId);
  return "{\"X\": \"" + Double(X) + "\", \"Y\": \"" + Double(Y) + "\", \"Z\": \"" + Double(Z) + "\", \"T\": \"" +
         Double(T) + "\", " + numbers + "\"DisplayText\": " + JsonString(PlatformTextToUtf8(DisplayText)) +
         ", \"panel\": " + JsonString(PlatformTextToUtf8(panel.c_str())) +
         ", \"annunciators\": " + JsonString(annunciators) + "}";
}
