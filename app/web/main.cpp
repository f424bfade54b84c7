// tallix.wasm: the program for the web page. The page's module (tallix.js) calls tallix_run, which starts
// the platform on the web backend and runs the real WinMain; whenever the program waits for input it
// reports the calculator's state, which the page mirrors for screen readers and tests read.
#include <string>

#include "machine_state_json.h"
#include "platform.h"
#include "resources/resources.h"
#include "shell/face.h"
#include "web_backend.h"
#include "win16res.h"

extern "C" {
// The state line (UTF-8 JSON, as tallix-headless's `state` prints it), each time the program is idle.
__attribute__((import_module("tallix"), import_name("idle"))) void WebIdle(const char* json, int length);
// 1 when the page's address turns on typing on the keypad (?keyboard=1), as --keyboard does on the desktop.
__attribute__((import_module("tallix"), import_name("keyboard_entry"))) int WebKeyboardEntry();
}

// Runs the program to its end and returns WinMain's result. The page may run it again afterwards.
extern "C" __attribute__((export_name("tallix_run"))) int TallixRun() {
  WebBackend backend;
  PlatformOptions options;
  WebBackend::screenSize(&options.screenWidth, &options.screenHeight);
  HINSTANCE instance = PlatformStart(backend.table(), options);
  RegisterResources(&TallixResources);
  ShellOptions shellOptions;
  shellOptions.keyboardEntry = WebKeyboardEntry() != 0;
  SetShellOptions(shellOptions);
  std::string last;
  backend.setIdle([instance, &last] {
    std::string json = MachineStateJson(instance);
    if (json == last) return;
    last = json;
    WebIdle(json.data(), int(json.size()));
  });
  static char commandLine[] = "";
  int result = WinMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
  PlatformStop();
  return result;
}
