// Parsing the options table of command_line.h, and the texts of --help and --version.
#include "command_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Walks the argument words once from left to right, matching each against --help, --version and
// then the caller's table, and runs the matching entry's callback at once. Options before a
// refused word have therefore already taken effect, and a --help after it is not reached. The
// usage text is laid out from the same table, and each refusal passes through one helper that
// prints the reason with that text and yields the exit status.
constexpr const char* HelpOption = "--help";
constexpr const char* VersionOption = "--version";

// "--script FILE" as the usage shows it.
std::string Label(const char* name, const char* argument) {
  std::string label = name;
  if (argument != nullptr) label += std::string(" ") + argument;
  return label;
}

// One line on `err` and the usage after it; the exit status of a refused command line.
int Refuse(const CommandLine& commandLine, const std::string& why, std::FILE* err) {
  std::fprintf(err, "%s: %s\n%s", commandLine.program, why.c_str(), UsageText(commandLine).c_str());
  return 2;
}

}  // namespace

std::string UsageText(const CommandLine& commandLine) {
  struct Line {
    std::string label;
    const char* help;
  };
  std::vector<Line> lines;
  for (const CommandLineOption& option : commandLine.options)
    lines.push_back({Label(option.name, option.argument), option.help});
  lines.push_back({HelpOption, "print this help and exit"});
  lines.push_back({VersionOption, "print the version and licence and exit"});

  size_t width = 0;
  for (const Line& line : lines) width = std::max(width, line.label.size());
  std::string text = std::string("usage: ") + commandLine.program + " [OPTION]...\n" + commandLine.summary +
                     "\n\noptions:\n";
  // No label is longer than width, so the unsigned subtraction cannot wrap. With "--script FILE"
  // (13) as the longest, "--help" (6) is followed by 13 - 6 + 2 = 9 blanks.
  for (const Line& line : lines)
    text += "  " + line.label + std::string(width - line.label.size() + 2, ' ') + line.help + "\n";
  return text;
}

std::string VersionText(const CommandLine& commandLine) {
  std::string text = commandLine.program;
  text += " " TALLIX_VERSION "\n"
          "Copyright (c) 2026 the Tallix authors. Free software under the MIT licence.\n"
          "The licence is in LICENSE, the notices of the embedded fonts are in NOTICE; both are installed in\n"
          TALLIX_DOC_DIR ".\n";
  return text;
}

std::optional<int> ParseCommandLine(const CommandLine& commandLine, int argc, char* const* argv, std::FILE* out,
                                    std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // The built-in names are compared with the whole word and before the table, so "--help=x" is
    // not taken for --help.
    if (word == HelpOption) {
      std::fputs(UsageText(commandLine).c_str(), out);
      return 0;
    }
    if (word == VersionOption) {
      std::fputs(VersionText(commandLine).c_str(), out);
      return 0;
    }
    // The size is tested first because an empty word has no word[0]; a lone "-" is refused here
    // too.
    if (word.size() < 2 || word[0] != '-')
      return Refuse(commandLine, "unexpected argument '" + std::string(word) + "'", err);

    // Without '=' the position is npos and substr takes the whole word. Only the first '=' splits,
    // so "--script=a=b" passes "a=b" on.
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    auto option = std::find_if(commandLine.options.begin(), commandLine.options.end(),
                               [&](const CommandLineOption& o) { return name == o.name; });
    if (option == commandLine.options.end())
      return Refuse(commandLine, "unknown option '" + std::string(name) + "'", err);

    const char* argument = nullptr;
    if (option->argument == nullptr) {
      if (equals != std::string_view::npos)
        return Refuse(commandLine, std::string("option ") + option->name + " takes no argument", err);
    } else if (equals != std::string_view::npos) {
      // Points into argv itself, so the text is null-terminated and a callback may keep the
      // pointer as long as argv lives. "--script=" gives an empty string, not nullptr.
      argument = argv[i] + equals + 1;
    } else if (i + 1 < argc) {
      // The next word is taken whatever it looks like, even "--help", and the increment keeps the
      // loop from parsing it again.
      argument = argv[++i];
    } else {
      return Refuse(commandLine,
                    std::string("option ") + option->name + " needs an argument (" + option->argument + ")", err);
    }
    const std::string refused = option->apply(argument);
    if (!refused.empty()) return Refuse(commandLine, std::string(option->name) + ": " + refused, err);
  }
  return std::nullopt;
}
