// The end-to-end tests leave nothing behind: a test process's scratch folder in $TMPDIR is gone when the
// process has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ScratchFolder, IsRemovedWhenTheTestProcessEnds) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallix-scratch-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path tmpdir = pattern;

  // The user runs with this empty folder as its $TMPDIR and prints where its scratch folder was.
  const std::string command = "TMPDIR='" + tmpdir.string() + "' '" E2E_SCRATCH_USER "'";
  std::FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string printed;
  for (int c; (c = std::fgetc(out)) != EOF;) printed += char(c);
  const int status = pclose(out);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed.rfind(tmpdir.string() + "/tallix-e2e-", 0), 0u) << printed;   // it did use $TMPDIR
  for (const auto& left : std::filesystem::directory_iterator(tmpdir)) ADD_FAILURE() << "left behind: " << left.path();
  std::filesystem::remove_all(tmpdir);
}

}  // namespace
