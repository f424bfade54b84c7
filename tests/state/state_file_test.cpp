// Where the kept state's file lives, by the base directory rules. What the program does with damaged and
// unreadable files is tested on the real program (e2e).
#include <gtest/gtest.h>

#include <string>

#include "state/state_file.h"

namespace {

TEST(StateFile, FolderFollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdgStateHome;
    const char* home;
    const char* folder;   // nullptr: none
  } cases[] = {
      {"/srv/state", "/home/ann", "/srv/state/tallix"},
      {nullptr, "/home/ann", "/home/ann/.local/state/tallix"},
      {"", "/home/ann", "/home/ann/.local/state/tallix"},
      {"state", "/home/ann", "/home/ann/.local/state/tallix"},   // relative: ignored
      {"../../etc", "/home/ann", "/home/ann/.local/state/tallix"},
      {"/srv/state", nullptr, "/srv/state/tallix"},
      {nullptr, nullptr, nullptr},
      {"state", "home/ann", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdgStateHome ? c.xdgStateHome : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
    std::string why;
    std::optional<std::string> folder = KeptStateFolder(c.xdgStateHome, c.home, &why);
    if (c.folder == nullptr) {
      EXPECT_FALSE(folder);
      EXPECT_NE(why, "");
    } else {
      EXPECT_EQ(folder.value_or("(none)"), c.folder);
    }
  }
}

}  // namespace
