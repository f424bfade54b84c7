// Rows of the web page: the size of its WebAssembly, raw and compressed as a server would send it, and
// its loading in headless Chromium (bench/web_bench.mjs) beside a blank canvas page and beside the same
// program's start-up natively.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "measure.h"

namespace bench {
namespace {

// The size of tallix.wasm before the work on its size, as the first web build made it.
constexpr double kFirstBuildKb = 390.793, kFirstBuildGzipKb = 152.504;

// What a shell command prints, "" when it cannot run.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// tallix-headless from its launch to its first wait for input, in ms: its script's first command is read
// at that wait, and `state` answers at once. 0 when it cannot run.
double NativeStartupMs(const std::string& headless) {
  int in[2], out[2];
  if (pipe(in) != 0) return 0;
  if (pipe(out) != 0) return close(in[0]), close(in[1]), 0;
  const char script[] = "state\n";
  ssize_t queued = write(in[1], script, sizeof script - 1);
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0), dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    execl(headless.c_str(), headless.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]), close(out[1]);
  double ms = 0;
  char c;
  while (pid > 0 && queued > 0 && read(out[0], &c, 1) == 1) {
    if (c == '\n') {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  close(in[1]), close(out[0]);   // the end of its script: it closes its window and ends
  if (pid > 0) waitpid(pid, nullptr, 0);
  return ms;
}

// The page's WebAssembly: the folder names its files by their content's hash (tallix.0123456789abcdef.wasm).
std::string WasmFile(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tallix.", 0) == 0 && entry.path().extension() == ".wasm") return entry.path().string();
  }
  return folder + "/tallix.wasm";
}

}  // namespace

bool WebRows(std::vector<Row>& rows, const std::string& headless, int rounds) {
  std::vector<double> native;
  for (int i = 0; i < rounds; ++i) native.push_back(NativeStartupMs(headless));

  const std::string wasm = WasmFile(TALLIX_BENCH_WEB_DIR);
  struct stat info;
  if (stat(wasm.c_str(), &info) != 0) {
    std::fprintf(stderr, "bench: no %s (the build makes it with the web toolchain)\n", wasm.c_str());
    return false;
  }
  double gzipped = std::atof(Output("gzip -9c '" + wasm + "' | wc -c").c_str());
  rows.push_back(Row{"tallix.wasm, raw", "the first web build", double(info.st_size) / 1000, kFirstBuildKb,
                     "KB", 220, true});
  rows.push_back(Row{"tallix.wasm, gzip -9", "the first web build", gzipped / 1000, kFirstBuildGzipKb, "KB",
                     90, true});

  std::fprintf(stderr, "bench: %d loads each of the web page and a blank page in Chromium\n", rounds);
  std::string line = Output("TALLIX_WEB_DIR='" TALLIX_BENCH_WEB_DIR "' TALLIX_NODE_MODULES='" TALLIX_BENCH_NODE_MODULES
                            "' node '" TALLIX_BENCH_SOURCE_DIR "/web_bench.mjs' " + std::to_string(rounds));
  double page = 0, blank = 0, program = 0;
  if (std::sscanf(line.c_str(), "%lf %lf %lf", &page, &blank, &program) != 3) {
    std::fprintf(stderr, "bench: the page could not be measured in Chromium (scripts/deps --test)\n");
    return false;
  }
  rows.push_back(Row{"page: navigation to ready", "a blank canvas page", page, blank, "ms", 2.0});
  rows.push_back(Row{"page: start-up in WebAssembly", "tallix-headless to its first wait", program, Median(native),
                     "ms", 3.0});
  return true;
}

}  // namespace bench
