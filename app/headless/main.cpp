// tallix-headless: starts the platform on the in-memory backend, registers the resources and runs the
// real WinMain with the script as its only input. Exit status: WinMain's result, 2 for a bad script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "headless.h"
#include "platform.h"
#include "resources/resources.h"
#include "script_driver.h"
#include "shell/winmain.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tallix-headless [--mono] [--script FILE] (the script is read from stdin otherwise)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool mono = false;
  const char* scriptPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mono") == 0) {
      mono = true;
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      scriptPath = argv[++i];
    } else {
      return Usage();
    }
  }
  std::ifstream file;
  if (scriptPath) {
    file.open(scriptPath);
    if (!file) {
      std::fprintf(stderr, "tallix-headless: cannot read %s\n", scriptPath);
      return 2;
    }
  }

  HeadlessBackend backend;
  PlatformOptions options;
  options.numColours = mono ? 2 : 16;
  HINSTANCE instance = PlatformStart(backend.table(), options);
  RegisterResources(&TallixResources);

  ScriptDriver driver(backend, instance, scriptPath ? static_cast<std::istream&>(file) : std::cin, stdout);
  backend.setSource([&driver](BackendEvent* event) { return driver.nextInput(event); });

  static char commandLine[] = "";
  int result = WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  return result;
}
