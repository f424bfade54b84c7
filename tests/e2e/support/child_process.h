// A child process a test talks to while it runs: its own arguments and environment, standard input a
// pipe the test writes, standard output a pipe it reads line by line, standard error collected. For
// tests that must see the program between two inputs, or kill it, or deny it files as a user is denied.
#ifndef TALLIX_TESTS_E2E_CHILD_PROCESS_H
#define TALLIX_TESTS_E2E_CHILD_PROCESS_H

#include <sys/types.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
  std::vector<std::string> unsetEnv;           // removed from the test's environment
  std::map<std::string, std::string> setEnv;   // then added, or replacing what is there
  // As root, file permission bits do not stop a process; this takes the two capabilities that override
  // them from the child, so that a file without read permission really cannot be read.
  bool obeyFilePermissions = false;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options);
  ~ChildProcess();   // kills the child if it still runs, and reaps it
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void write(const std::string& text);
  void closeInput();
  // The next line of standard output (without '\n'); nullopt at its end or after timeoutMs.
  std::optional<std::string> readLine(int timeoutMs = 10000);
  // Closes standard input, reads what is left and waits: the exit status, -1 after a signal.
  int finish();
  // Sends the child a signal (SIGKILL unless told otherwise) while it runs.
  void kill(int signal = SIGKILL);
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string errorFile_, errors_, pending_;
  int status_ = -2;
};

struct ChildResult {
  int status = -2;                  // exit status, -1 after a signal
  std::vector<std::string> lines;   // standard output
  std::string errors;               // standard error
};

// Runs argv to its end with `input` as its whole standard input.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options, const std::string& input);

#endif  // TALLIX_TESTS_E2E_CHILD_PROCESS_H
