// tallix and tallix-headless as processes: --help and --version answer on standard output before any
// window or script, a bad option ends with status 2; run without a display, so a window would fail.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(fd);
  return text;
}

// Runs the program with no display and an empty standard input; its output goes to memory files.
ProgramRun RunProgram(std::vector<std::string> args) {
  int out = memfd_create("out", 0), err = memfd_create("err", 0);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

struct Program {
  const char* path;
  const char* name;
};

class ProgramOptions : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramOptions, HelpAndVersionPrintOnStandardOutputAndSucceed) {
  ProgramRun help = RunProgram({GetParam().path, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind(std::string("usage: ") + GetParam().name + " [OPTION]...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);

  ProgramRun version = RunProgram({GetParam().path, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind(std::string(GetParam().name) + " " TALLIX_VERSION "\n", 0), 0u) << version.out;
}

TEST_P(ProgramOptions, UnknownOptionIsOneLineAndTheUsageOnStandardError) {
  ProgramRun help = RunProgram({GetParam().path, "--help"});
  ProgramRun bad = RunProgram({GetParam().path, "--no-such-option"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, std::string(GetParam().name) + ": unknown option '--no-such-option'\n" + help.out);
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramOptions,
                         ::testing::Values(Program{TALLIX_EXE, "tallix"}, Program{TALLIX_HEADLESS_EXE, "tallix-headless"}),
                         [](const auto& info) { return std::string(info.param.name == std::string("tallix") ? "Desktop" : "Headless"); });

TEST(HeadlessOptions, KeepsMonoAndScript) {
  ProgramRun help = RunProgram({TALLIX_HEADLESS_EXE, "--help"});
  EXPECT_NE(help.out.find("--mono"), std::string::npos);
  EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
  // A script from a file, on the 2-colour screen: the empty script ends the program normally.
  ProgramRun run = RunProgram({TALLIX_HEADLESS_EXE, "--mono", "--script", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  ProgramRun missing = RunProgram({TALLIX_HEADLESS_EXE, "--script"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("tallix-headless: option --script needs an argument (FILE)\n", 0), 0u) << missing.err;
}

}  // namespace
