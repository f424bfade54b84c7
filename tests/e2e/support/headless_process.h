// A tallix-headless process that keeps running while the test talks to it: commands go to its standard
// input as the test sends them, its output lines come back as it writes them. For the cases that need
// several instances of the program at once.
#ifndef TALLIX_TESTS_E2E_HEADLESS_PROCESS_H
#define TALLIX_TESTS_E2E_HEADLESS_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

class HeadlessProcess {
 public:
  // Starts tallix-headless with `args` and these environment variables set on top of the test's own.
  HeadlessProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
  // Kills the process (SIGKILL) if it still runs, and always reaps it.
  ~HeadlessProcess();
  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  void send(const std::string& lines);   // written as they are; end each command with '\n'
  void closeInput();
  // The next line it writes; nullopt when none comes within `timeout` or its output has ended.
  std::optional<std::string> line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for it to end: its exit status, -1 for a signal, nullopt when it still runs after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void signal(int number);
  // What it wrote to standard error (complete once it has ended).
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::string errPath_, pending_;
  std::optional<int> status_;
};

#endif  // TALLIX_TESTS_E2E_HEADLESS_PROCESS_H
