// The command line of Tallix's executables: a table of options, parsed in one place, with --help and
// --version for every program and the usage text written from the same table.
#ifndef TALLIX_APP_COMMAND_LINE_H
#define TALLIX_APP_COMMAND_LINE_H

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One option, named with its dashes ("--script"). An option with an argument takes it from the next word
// or after '=' ("--script FILE", "--script=FILE").
struct CommandLineOption {
  const char* name;
  const char* argument;   // the argument's name in the usage ("FILE"); nullptr for an option without one
  const char* help;       // what the option does, one line of the usage
  // Takes the argument (nullptr for an option without one); returns why it is refused, or "" to accept it.
  std::function<std::string(const char* argument)> apply;
};

// What a program's command line accepts. --help and --version come with every program.
struct CommandLine {
  const char* program;                       // the name it is installed under: "tallix"
  const char* summary;                       // one line after the synopsis: what the program does
  std::vector<CommandLineOption> options;
};

// The synopsis, the summary and one line per option, --help and --version last.
std::string UsageText(const CommandLine& commandLine);

// The program's name and version, its licence, and where the licence and the fonts' notices are installed.
std::string VersionText(const CommandLine& commandLine);

// Applies the options of argv[1..argc-1] in order. Returns nullopt when the program is to go on; otherwise
// its exit status: 0 after --help or --version (their text on `out`), 2 for an option that is unknown,
// lacks its argument or is refused, or for a word that is no option (one line and the usage on `err`).
std::optional<int> ParseCommandLine(const CommandLine& commandLine, int argc, char* const* argv, std::FILE* out,
                                    std::FILE* err);

#endif  // TALLIX_APP_COMMAND_LINE_H
