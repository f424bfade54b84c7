// tallix-headless: starts the platform on the in-memory backend, registers the resources and runs the
// real WinMain with the script as its only input. Exit status: WinMain's result, 2 for a bad script.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "feature_options.h"
#include "headless.h"
#include "line_reader.h"
#include "platform.h"
#include "resources/resources.h"
#include "script_driver.h"
#include "shell/face.h"

namespace {

// --fail FUNCTION or FUNCTION:N: the test fault to arm, checked before anything starts.
std::string ArmFault(const char* argument) {
  std::string text = argument;
  size_t colon = text.find(':');
  std::string function = text.substr(0, colon);
  int nth = 0;
  if (colon != std::string::npos) {
    std::string count = text.substr(colon + 1);
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos ||
        (nth = std::stoi(count)) == 0) {
      return "the count after ':' must be a number from 1";
    }
  }
  if (!PlatformFailCall(function.c_str(), nth)) return function + " has no fault point";
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  bool mono = false;
  const char* scriptPath = nullptr;
  std::string desktop;
  CommandLine arguments = {
      "tallix-headless",
      "Runs the calculator on an in-memory screen, driven by a script of commands (standard input by default).",
      {
          {"--mono", nullptr, "a 2-colour screen instead of 16 colours",
           [&](const char*) { mono = true; return std::string(); }},
          {"--script", "FILE", "read the script from FILE",
           [&](const char* path) { scriptPath = path; return std::string(); }},
          {"--desktop", "NAME", "run as one more instance of the calculators started with the same NAME",
           [&](const char* name) {
             if (!*name) return std::string("the desktop needs a name");
             desktop = name;
             return std::string();
           }},
          {"--fail", "FUNCTION[:N]", "for tests: every call (or the N-th) of FUNCTION fails, as for lack of memory",
           ArmFault},
      }};
  Features features;
  for (CommandLineOption& option : FeatureOptions(&features)) arguments.options.push_back(std::move(option));
  if (std::optional<int> status = ParseCommandLine(arguments, argc, argv, stdout, stderr)) return *status;
  ApplyFeatures(&features, "tallix-headless");
  int scriptFd = STDIN_FILENO;
  if (scriptPath) {
    scriptFd = ::open(scriptPath, O_RDONLY | O_CLOEXEC);
    if (scriptFd < 0) {
      std::fprintf(stderr, "tallix-headless: cannot read %s\n", scriptPath);
      return 2;
    }
  }

  HeadlessBackend backend;
  PlatformOptions options;
  options.numColours = mono ? 2 : 16;
  // Runs on the same --desktop are instances of one program; without it each run is on its own.
  if (!desktop.empty()) options.desktop = "headless:" + desktop;
  HINSTANCE instance = PlatformStart(backend.table(), options);
  RegisterResources(&TallixResources);

  LineReader script(scriptFd);
  ScriptDriver driver(backend, instance, script, stdout);
  backend.setSource([&driver](BackendEvent* event) { return driver.nextInput(event); });
  backend.setSourceInput(script.fd(), [&script] { return script.ready(); });

  static char commandLine[] = "";
  int result = WinMain(instance, PlatformPreviousInstance(), commandLine, SW_SHOWNORMAL);
  // A program that ends with brushes it never deleted leaks them for good once it is the last instance.
  PlatformModuleState module = PlatformModule();
  if (module.instances == 1 && module.sharedObjects > 0)
    std::fprintf(stderr, "tallix-headless: the last instance ended with %d shared object(s) not deleted\n",
                 module.sharedObjects);
  PlatformStop();
  return result;
}
