// tallix_bench: every figure of the performance table in one run, each beside its baseline measured in
// turn with it, and the ratios of the medians at the end. `make bench` builds and runs it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "measure.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tallix_bench [--samples N] [--launches N] [--program PATH] [--no-startup] [--no-web]\n"
               "  --samples N    samples of each in-process figure (default 2000)\n"
               "  --launches N   launches of each program for start-up and memory (default 20)\n"
               "  --program P    the desktop program (default: app/tallix of this build)\n");
  return 2;
}

// app/tallix beside this build's bench/ directory.
std::string DefaultProgram() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // Without a slash in the name, the launch by posix_spawnp searches PATH for it.
  if (n <= 0) return "tallix";
  std::string self(path, size_t(n));
  std::string dir = self.substr(0, self.rfind('/'));
  // Two cuts at the last slash: /b/bench/tallix_bench gives /b/bench, then /b, and so
  // /b/app/tallix.
  return dir.substr(0, dir.rfind('/')) + "/app/tallix";
}

void Print(const std::vector<bench::Row>& rows) {
  std::printf("\n%-40s %12s  %-34s %12s %7s  %s\n", "figure", "Tallix", "baseline", "baseline", "ratio",
              "target");
  for (const bench::Row& row : rows) {
    char target[32];
    if (row.absolute)
      std::snprintf(target, sizeof target, "<= %g %s", row.target, row.unit.c_str());
    else
      std::snprintf(target, sizeof target, "<= %.1f x", row.target);
    // A number and its unit take 9 + 1 + 2 characters, matching the header's 12, and the ratio's 6
    // digits and x match its 7. An absolute row still prints its ratio, but met() judges the
    // program's median alone.
    std::printf("%-40s %9.3f %-2s  %-34s %9.3f %-2s %6.2fx  %-12s %s\n", row.figure.c_str(), row.program,
                row.unit.c_str(), row.baseline.c_str(), row.base, row.unit.c_str(), row.ratio(), target,
                row.met() ? "met" : "NOT MET");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 2000, launches = 20;
  bool startup = true, web = true;
  std::string program = DefaultProgram();
  for (int i = 1; i < argc; ++i) {
    // Moves the loop's own i on to the option's value. atoi gives 0 for text that is no number, so
    // that is refused along with zero and negative counts.
    auto value = [&](int* out) {
      if (i + 1 >= argc) return false;
      *out = std::atoi(argv[++i]);
      return *out > 0;
    };
    if (std::strcmp(argv[i], "--samples") == 0) {
      if (!value(&samples)) return Usage();
    } else if (std::strcmp(argv[i], "--launches") == 0) {
      if (!value(&launches)) return Usage();
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else if (std::strcmp(argv[i], "--no-startup") == 0) {
      startup = false;
    } else if (std::strcmp(argv[i], "--no-web") == 0) {
      web = false;
    } else {
      return Usage();
    }
  }

  std::vector<bench::Row> rows;
  bench::KeyPressRows(rows, samples);
  bench::FormatRows(rows, samples);
  // A part switched off counts as a success. One that fails does not stop the next, and the rows
  // gathered so far are still printed.
  bool launched = !startup || bench::StartupRows(rows, program, launches);
  // The launch count also sets the rounds of page loads and native starts.
  bool loaded = !web || bench::WebRows(rows, program + "-headless", launches);
  Print(rows);
  // A target that is not met leaves the exit status at 0; only a part that could not run makes it
  // 1.
  return launched && loaded ? 0 : 1;
}
