// Runs tallix-headless as a separate process on a script and collects what it printed, and a scratch
// folder for the screenshots a script writes.
#ifndef TALLIX_TESTS_E2E_HEADLESS_RUN_H
#define TALLIX_TESTS_E2E_HEADLESS_RUN_H

#include <string>
#include <vector>

struct HeadlessRun {
  int status = -1;                  // the exit status; -1 when the process did not exit normally
  std::vector<std::string> lines;   // standard output, one entry a line
  std::string errors;               // standard error
};

// Runs the script (lines separated by '\n'), through --script or on standard input, with --mono when
// asked and `options` (words for the shell, e.g. "--fail GetDC:2") added to the command line.
HeadlessRun RunHeadless(const std::string& script, bool mono = false, bool viaStdin = false,
                        const std::string& options = "");

// A path inside a folder of this test process that is removed when the process ends.
std::string ScratchPath(const std::string& name);

#endif  // TALLIX_TESTS_E2E_HEADLESS_RUN_H
