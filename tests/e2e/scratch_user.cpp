// e2e_scratch_user: uses the end-to-end tests' scratch folder as a test does (a screenshot written there),
// prints the folder's path and ends normally; scratch_folder_test checks the folder is gone afterwards.
#include <cstdio>
#include <filesystem>

#include "support/headless_run.h"

int main() {
  const std::string shot = ScratchPath("shot.png");
  HeadlessRun run = RunHeadless("screenshot " + shot + "\n");
  if (run.status != 0 || !std::filesystem::exists(shot)) {
    std::fprintf(stderr, "e2e_scratch_user: the screenshot was not written (%d): %s", run.status, run.errors.c_str());
    return 1;
  }
  std::printf("%s\n", std::filesystem::path(shot).parent_path().c_str());
  return 0;
}
