// tallix: the calculator in a window of its own on the desktop (the SDL backend). Without a display, or
// with one that does not answer, it says so in one line and ends with status 1.
#include <cstdio>
#include <memory>
#include <string>

#include "command_line.h"
#include "feature_options.h"
#include "platform.h"
#include "resources/resources.h"
#include "sdl_backend.h"
#include "sdl_input_method.h"
#include "shell/face.h"
#include "win16res.h"

int main(int argc, char** argv) {
  // Answered before any window opens, so --help and --version work without a display.
  Features features;
  const CommandLine arguments = {"tallix", "Opens the RPN scientific calculator in a window on the desktop.",
                                 FeatureOptions(&features)};
  if (std::optional<int> status = ParseCommandLine(arguments, argc, argv, stdout, stderr)) return *status;
  ApplyFeatures(&features, "tallix");

  SdlBackend::guardProcess("tallix");
  if (!features.keyboard) SdlWithoutInputMethod();
  std::string reason;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(&reason);
  if (!backend) {
    std::fprintf(stderr,
                 "tallix: %s; without a desktop, drive the same calculator with tallix-headless, or run the "
                 "window in a virtual X server: xvfb-run %s (Debian packages xvfb and xauth)\n",
                 reason.c_str(), argv[0]);
    return 1;
  }

  // Only typing needs the characters keys type, and with them the desktop's input method.
  if (features.keyboard) backend->enableTextInput();
  PlatformOptions options;
  backend->screenSize(&options.screenWidth, &options.screenHeight);
  // Instances of the program on one desktop share the screen objects the first of them made.
  options.desktop = backend->desktop();
  HINSTANCE instance = PlatformStart(backend->table(), options);
  RegisterResources(&TallixResources);
  static char commandLine[] = "";
  int result = WinMain(instance, PlatformPreviousInstance(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  return result;
}
