// The common shape of an end-to-end case: run a script that must succeed, and read its JSON lines.
#ifndef TALLIX_TESTS_E2E_SCRIPT_H
#define TALLIX_TESTS_E2E_SCRIPT_H

#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/json_line.h"
#include "support/png_image.h"

struct ScriptResult {
  HeadlessRun run;
  std::vector<JsonLine> json;   // every output line, parsed
};

// Runs the script; fails the test when the driver does not exit with 0 and silent standard error.
ScriptResult RunScript(const std::string& script, bool mono = false);

// The value of a key of a JSON line ("<null>" for null, "<missing>" when absent).
std::string Value(const JsonLine& line, const std::string& key);

// The size of the main window's picture: client area and menu bar.
bool IsMainWindowPicture(const Image& image);

#endif  // TALLIX_TESTS_E2E_SCRIPT_H
