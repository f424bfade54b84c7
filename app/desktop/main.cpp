// tallix: the calculator in a window of its own on the desktop (the SDL backend). Without a display it
// says so in one line and ends with status 1.
#include <cstdio>
#include <memory>
#include <string>

#include "platform.h"
#include "resources/resources.h"
#include "sdl_backend.h"
#include "shell/winmain.h"
#include "win16res.h"

int main(int argc, char** argv) {
  (void)argc;
  std::string reason;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(&reason);
  if (!backend) {
    std::fprintf(stderr, "tallix: %s; to run it without a desktop: xvfb-run %s\n", reason.c_str(), argv[0]);
    return 1;
  }

  PlatformOptions options;
  backend->screenSize(&options.screenWidth, &options.screenHeight);
  HINSTANCE instance = PlatformStart(backend->table(), options);
  RegisterResources(&TallixResources);
  static char commandLine[] = "";
  int result = WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  return result;
}
