// The opt-in features both executables offer, off unless asked for: keyboard entry (--keyboard or
// TALLIX_KEYBOARD=1) and the stack kept between runs (--keep-state or TALLIX_KEEP_STATE=1).
#ifndef TALLIX_APP_FEATURE_OPTIONS_H
#define TALLIX_APP_FEATURE_OPTIONS_H

#include <vector>

#include "command_line.h"

struct Features {
  bool keyboard = false;
  bool keepState = false;
};

// The two options' rows for a program's CommandLine; each sets its flag in *features.
std::vector<CommandLineOption> FeatureOptions(Features* features);

// Adds what the environment asks for to *features and turns the features on in the shell, before
// WinMain. `program` starts the one-line messages on stderr (an environment value other than 0 or 1, no
// place for the state file, in which case the state is not kept).
void ApplyFeatures(Features* features, const char* program);

#endif  // TALLIX_APP_FEATURE_OPTIONS_H
