// Turning the opt-in features on from the command line and the environment.
#include "feature_options.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/face.h"
#include "state/state_file.h"

namespace {

// "1" turns a feature on; unset, empty or "0" leaves it as the command line says. Anything else is a
// mistake worth a line, and leaves it so too.
bool AskedByEnvironment(const char* name, const char* program) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0' || std::strcmp(value, "0") == 0) return false;
  if (std::strcmp(value, "1") == 0) return true;
  std::fprintf(stderr, "%s: %s=%s ignored: 1 turns it on, 0 leaves it off\n", program, name, value);
  return false;
}

// HOME as the environment has it, else the account's home folder.
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME counts; an empty or relative one falls through to the account database.
  if (home != nullptr && home[0] == '/') return home;
  const passwd* account = getpwuid(getuid());
  // The string belongs to storage that a later getpwuid call may overwrite, so use it at once or
  // copy it.
  return account != nullptr ? account->pw_dir : nullptr;
}

}  // namespace

std::vector<CommandLineOption> FeatureOptions(Features* features) {
  // The callbacks hold the pointer, so *features must outlive the returned rows. They only set a
  // flag to true, so repeating an option changes nothing.
  return {
      {"--keyboard", nullptr, "typed keys press the keypad's keys (also TALLIX_KEYBOARD=1)",
       [features](const char*) { features->keyboard = true; return std::string(); }},
      {"--keep-state", nullptr, "keep the stack and the modes between runs (also TALLIX_KEEP_STATE=1)",
       [features](const char*) { features->keepState = true; return std::string(); }},
  };
}

void ApplyFeatures(Features* features, const char* program) {
  // The command line must be parsed before this point: the flags are turned into shell options
  // below, and a later change to *features would not reach them.
  if (AskedByEnvironment("TALLIX_KEYBOARD", program)) features->keyboard = true;
  if (AskedByEnvironment("TALLIX_KEEP_STATE", program)) features->keepState = true;
  ShellOptions options;
  options.keyboardEntry = features->keyboard;
  if (features->keepState) {
    std::string why;
    std::optional<std::string> folder = KeptStateFolder(std::getenv("XDG_STATE_HOME"), HomeFolder(), &why);
    if (folder) {
      const std::string name = program;
      // Both callbacks can run after this function has returned, so they own copies of the folder
      // and the program name instead of referring to locals.
      options.restoreState = [folder = *folder, name]() -> std::optional<KeptState> {
        KeptState kept;
        std::string why;
        // A missing file is the ordinary first run and stays silent, while an unusable one is
        // reported; both return nullopt.
        switch (ReadKeptStateFile(folder, &kept, &why)) {
          case StateRead::Missing:
            return std::nullopt;
          case StateRead::Unusable:
            std::fprintf(stderr, "%s: not using the kept state in %s/state (%s); starting fresh\n", name.c_str(),
                         folder.c_str(), why.c_str());
            return std::nullopt;
          case StateRead::Read:
            break;
        }
        return kept;
      };
      options.keepState = [folder = *folder, name](const KeptState& state) {
        std::string why;
        if (WriteKeptStateFile(folder, state, &why)) return true;
        std::fprintf(stderr, "%s: the state was not kept: %s\n", name.c_str(), why.c_str());
        return false;
      };
    } else {
      std::fprintf(stderr, "%s: the state is not kept: %s\n", program, why.c_str());
      // Lets the caller see that nothing will be kept; restoreState and keepState stay unset in
      // the options.
      features->keepState = false;
    }
  }
  // Reached on each path, so keyboard entry still takes effect when no state folder was found.
  SetShellOptions(std::move(options));
}
