// The option parser the executables share: options with and without arguments, --help and --version,
// and every way a command line is refused.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What one parse did: its result, what it printed, and what the options' actions saw.
struct Parsed {
  std::optional<int> status;
  std::string out, err;
  bool flag = false;
  std::string file = "(unset)";
};

std::string Drain(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += char(c);
  std::fclose(stream);
  return text;
}

// A program with one flag, one option with an argument, and one that refuses the argument "bad".
Parsed Parse(std::vector<std::string> words) {
  Parsed parsed;
  const CommandLine commandLine = {
      "demo",
      "Does nothing, for the test.",
      {
          {"--flag", nullptr, "sets the flag", [&](const char*) { parsed.flag = true; return std::string(); }},
          {"--file", "FILE", "names a file", [&](const char* f) { parsed.file = f; return std::string(); }},
          {"--level", "N", "a level",
           [](const char* n) { return std::string(n) == "bad" ? "not a level: bad" : ""; }},
      }};
  words.insert(words.begin(), "demo");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  parsed.status = ParseCommandLine(commandLine, int(words.size()), argv.data(), out, err);
  parsed.out = Drain(out);
  parsed.err = Drain(err);
  return parsed;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CommandLine, AppliesOptionsInEitherArgumentForm) {
  Parsed none = Parse({});
  EXPECT_EQ(none.status, std::nullopt);
  EXPECT_FALSE(none.flag);

  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--flag", "--file", "a b"}, std::vector<std::string>{"--file=a b", "--flag"}}) {
    Parsed parsed = Parse(words);
    EXPECT_EQ(parsed.status, std::nullopt) << parsed.err;
    EXPECT_TRUE(parsed.flag);
    EXPECT_EQ(parsed.file, "a b");
    EXPECT_EQ(parsed.out + parsed.err, "");
  }
  // The word after an option that takes an argument is that argument, even when it looks like an option.
  EXPECT_EQ(Parse({"--file", "--flag"}).file, "--flag");
  EXPECT_EQ(Parse({"--file="}).file, "");
}

TEST(CommandLine, HelpListsEveryOptionOnStandardOutput) {
  Parsed help = Parse({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out,
            "usage: demo [OPTION]...\n"
            "Does nothing, for the test.\n"
            "\n"
            "options:\n"
            "  --flag       sets the flag\n"
            "  --file FILE  names a file\n"
            "  --level N    a level\n"
            "  --help       print this help and exit\n"
            "  --version    print the version and licence and exit\n");
  // It stops at once: a later bad word is not looked at, an earlier option has been applied.
  Parsed early = Parse({"--flag", "--help", "--nonsense"});
  EXPECT_EQ(early.status, 0);
  EXPECT_EQ(early.out, help.out);
}

TEST(CommandLine, VersionNamesTheProgramAndWhereTheLicenceIs) {
  Parsed version = Parse({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(FirstLine(version.out), "demo " TALLIX_TEST_VERSION);
  EXPECT_NE(version.out.find("MIT"), std::string::npos);
  EXPECT_NE(version.out.find("LICENSE"), std::string::npos);
  EXPECT_NE(version.out.find("NOTICE"), std::string::npos);
  EXPECT_NE(version.out.find("/share/doc/tallix"), std::string::npos);
}

struct Refusal {
  std::vector<std::string> words;
  const char* line;   // the one line before the usage
};

TEST(CommandLine, RefusesWithOneLineAndTheUsageOnStandardError) {
  const std::string usage = Parse({"--help"}).out;
  const Refusal cases[] = {
      {{"--nonsense"}, "demo: unknown option '--nonsense'"},
      {{"--nonsense=3"}, "demo: unknown option '--nonsense'"},
      {{"--fla"}, "demo: unknown option '--fla'"},
      {{"-h"}, "demo: unknown option '-h'"},
      {{"--"}, "demo: unknown option '--'"},
      {{"-"}, "demo: unexpected argument '-'"},
      {{"file.txt"}, "demo: unexpected argument 'file.txt'"},
      {{"--flag", "extra"}, "demo: unexpected argument 'extra'"},
      {{"--file"}, "demo: option --file needs an argument (FILE)"},
      {{"--flag=yes"}, "demo: option --flag takes no argument"},
      {{"--level", "bad"}, "demo: --level: not a level: bad"},
      // A refusal comes before a later --help.
      {{"--nonsense", "--help"}, "demo: unknown option '--nonsense'"},
  };
  for (const Refusal& c : cases) {
    Parsed parsed = Parse(c.words);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, std::string(c.line) + "\n" + usage);
  }
}

}  // namespace
