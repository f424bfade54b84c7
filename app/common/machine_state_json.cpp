// The state line of the driver and the web page, from the calculator's globals.
#include "machine_state_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "json_text.h"
#include "platform.h"
#include "shell/face.h"
#include "tallix/calc.h"

namespace {

// Registers as printf "%.17g" writes them: exact enough to tell any two doubles apart. A whole number
// below 1E17 is written as its digits, as printf would, without it: the state line is written at every
// wait, and at the first the program has not needed printf otherwise (in WebAssembly its formatting of
// doubles is a large function, compiled when first called).
std::string Double(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1E17) {
    uint64_t whole = uint64_t(std::fabs(value));
    char digits[20], *end = digits + sizeof digits, *at = end;
    do *--at = char('0' + whole % 10);
    while (whole /= 10);
    if (std::signbit(value)) *--at = '-';
    return std::string(at, end);
  }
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
  const std::pair<const char*, int> fields[] = {
      {"ShiftFlag", ShiftFlag},         {"HypFlag", HypFlag},         {"AngleMode", AngleMode},
      {"NumberBase", NumberBase},       {"DisplayMode", DisplayMode}, {"DisplayDigits", DisplayDigits},
      {"DigitPrompt", DigitPrompt},     {"EntryActive", EntryActive}, {"ErrorId", ErrorId}};
  std::string numbers;
  for (const auto& [name, value] : fields) numbers += std::string("\"") + name + "\": " + std::to_string(value) + ", ";
  return "{\"X\": \"" + Double(X) + "\", \"Y\": \"" + Double(Y) + "\", \"Z\": \"" + Double(Z) + "\", \"T\": \"" +
         Double(T) + "\", " + numbers + "\"DisplayText\": " + JsonString(PlatformTextToUtf8(DisplayText)) +
         ", \"panel\": " + JsonString(PlatformTextToUtf8(panel.c_str())) +
         ", \"annunciators\": " + JsonString(annunciators) + "}";
}
