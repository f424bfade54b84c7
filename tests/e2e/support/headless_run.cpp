// Starts tallix-headless with a script file and reads its output files back.
#include "support/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The folder is removed by the destructor of the object that holds its path: a cleanup registered apart
// from it would run after that path had been destroyed, and remove nothing.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallix-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& ScratchDir() {
  static const ScratchFolder folder;
  return folder.path();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string ScratchPath(const std::string& name) { return (ScratchDir() / name).string(); }

HeadlessRun RunHeadless(const std::string& script, bool mono, bool viaStdin, const std::string& options) {
  static std::atomic<int> counter{0};
  std::string stem = ScratchPath("run" + std::to_string(counter++));
  {
    std::ofstream out(stem + ".script", std::ios::binary);
    out << script;
  }
  std::string scriptFile = "'" + stem + ".script'";
  std::string command = std::string("'") + TALLIX_HEADLESS_PATH + "'" + (mono ? " --mono" : "") +
                        (options.empty() ? "" : " " + options) +
                        (viaStdin ? " <" + scriptFile : " --script " + scriptFile + " </dev/null") + " >'" +
                        stem + ".out' 2>'" + stem + ".err'";
  int raw = std::system(command.c_str());

  HeadlessRun run;
  run.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  std::istringstream out(ReadFile(stem + ".out"));
  for (std::string line; std::getline(out, line);) run.lines.push_back(line);
  run.errors = ReadFile(stem + ".err");
  return run;
}
