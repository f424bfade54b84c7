// The module registry in a folder of the test's own: instances meeting and leaving (two registries in
// one process hold their lock files apart as two processes would), and a folder or table that someone
// else has tampered with, which must be refused or read only for what checks out.
#include "kernel/module_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kernel::ModuleRegistry;

class ModuleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tallix-registry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    runtime_ = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime_);
  }
  // The one module folder there is.
  fs::path moduleFolder() const {
    for (const auto& entry : fs::directory_iterator(runtime_ + "/tallix")) return entry.path();
    return {};
  }
  std::string runtime_;
};

TEST_F(ModuleRegistryTest, InstancesMeetCountAndLeaveNothingBehind) {
  ModuleRegistry first, second;
  uint16_t a = 0, b = 0, previous = 1;
  ASSERT_TRUE(first.join("desk", &a, &previous));
  EXPECT_EQ(previous, 0);
  ASSERT_TRUE(second.join("desk", &b, &previous));
  EXPECT_EQ(previous, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(second.liveCount(), 2);
  EXPECT_TRUE(second.isLive(a));

  // A shared object outlives the instance that made it; a class name is taken once.
  uint16_t object = first.addObject(1, {7, 8});
  EXPECT_GE(object, kernel::kFirstSharedHandle);
  EXPECT_TRUE(first.addClass("Calc", {1}));
  EXPECT_FALSE(second.addClass("CALC", {2}));
  uint64_t before = second.version();
  first.leave();
  EXPECT_NE(second.version(), before);
  EXPECT_FALSE(second.isLive(a));
  EXPECT_EQ(second.liveCount(), 1);
  ASSERT_TRUE(second.findObject(object));
  EXPECT_EQ(second.findObject(object)->data, (std::vector<uint8_t>{7, 8}));
  EXPECT_TRUE(second.removeObject(object));
  EXPECT_FALSE(second.removeObject(object));

  // Another desktop is another module.
  ModuleRegistry elsewhere;
  uint16_t c = 0;
  ASSERT_TRUE(elsewhere.join("other", &c, &previous));
  EXPECT_EQ(previous, 0);
  elsewhere.leave();

  second.leave();
  EXPECT_TRUE(fs::is_empty(runtime_ + "/tallix"));
}

// A record may be empty (a class without extra data, say): it must read back as it went in, not as a line
// the next read drops.
TEST_F(ModuleRegistryTest, RecordsOfNoBytesReadBack) {
  ModuleRegistry registry;
  uint16_t self = 0, previous = 0;
  ASSERT_TRUE(registry.join("desk", &self, &previous));
  uint16_t object = registry.addObject(3, {});
  ASSERT_NE(object, 0);
  ASSERT_TRUE(registry.findObject(object));
  EXPECT_EQ(registry.findObject(object)->kind, 3);
  EXPECT_EQ(registry.findObject(object)->data, std::vector<uint8_t>{});
  ASSERT_TRUE(registry.addClass("Empty", {}));
  EXPECT_EQ(registry.findClass("EMPTY"), std::optional(std::vector<uint8_t>{}));
  // A name the table could not hold as it is given is refused rather than lost.
  EXPECT_FALSE(registry.addClass(std::string("a\0b", 3), {1}));
  EXPECT_FALSE(registry.addClass("", {1}));
  registry.leave();
}

// A process killed as the last instance of its module leaves its folder; the next start of any module
// clears it, however long that desktop stays away.
TEST_F(ModuleRegistryTest, AFolderEveryInstanceOfWhichWasKilledIsClearedAtTheNextStart) {
  pid_t child = fork();
  if (child == 0) {
    ModuleRegistry registry;
    uint16_t self = 0, previous = 0;
    _exit(registry.join("gone", &self, &previous) ? 0 : 1);   // ends without leaving, as a killed one does
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(moduleFolder().empty());
  ModuleRegistry registry;
  uint16_t self = 0, previous = 0;
  ASSERT_TRUE(registry.join("desk", &self, &previous));
  EXPECT_EQ(previous, 0);
  registry.leave();
  EXPECT_TRUE(fs::is_empty(runtime_ + "/tallix"));
}

// The folder must be the user's own and closed to everyone else, and not a link to somewhere else.
TEST_F(ModuleRegistryTest, AFolderThatIsNotPrivateIsRefused) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& runtime);
  } cases[] = {
      {"open to others", [](const std::string& path, const std::string&) { mkdir(path.c_str(), 0755); }},
      {"a link", [](const std::string& path, const std::string& runtime) {
         mkdir((runtime + "/elsewhere").c_str(), 0700);
         symlink((runtime + "/elsewhere").c_str(), path.c_str());
       }},
      {"a file", [](const std::string& path, const std::string&) { std::ofstream(path) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string base = runtime_ + "/tallix";
    fs::remove_all(base);
    c.make(base, runtime_);
    EXPECT_EQ(kernel::RegistryBase(), "");
    ModuleRegistry registry;
    uint16_t self = 0, previous = 0;
    EXPECT_FALSE(registry.join("desk", &self, &previous));
    fs::remove_all(base);
  }
  EXPECT_EQ(kernel::RegistryBase(), runtime_ + "/tallix");
  EXPECT_EQ(fs::status(runtime_ + "/tallix").permissions(), fs::perms::owner_all);
}

// Lines that do not parse, break a limit or repeat a handle are dropped one by one; a table anyone else
// could have written is not read at all.
TEST_F(ModuleRegistryTest, ATamperedTableIsReadOnlyForWhatChecksOut) {
  ModuleRegistry registry;
  uint16_t self = 0, previous = 0;
  ASSERT_TRUE(registry.join("desk", &self, &previous));
  fs::path table = moduleFolder() / "table";
  std::string head;
  std::getline(std::ifstream(table), head);
  std::ostringstream text;
  text << head << "\n"
       << "instance " << self << " 1\n"
       << "object 32768 1 zz\n"              // not hex
       << "object 5 1 00\n"                  // below the shared handles
       << "object 40000 1 " << std::string(2 * (kernel::kMaxRecordBytes + 1), 'a') << "\n"   // too long
       << "object 40001 1 0102\n"
       << "object 40001 1 03\n"              // a repeated handle
       << "object 40002 300 00\n"            // a kind that does not fit
       << "instance 0 1\ninstance 99999 1\ninstance 7\n"
       << "class 41 zz\nclass  00\n"
       << std::string("\x01\xff garbage \x7f", 13) << "\n"
       << "next 3 4\n";
  {
    std::ofstream out(table, std::ios::trunc);
    out << text.str();
  }
  EXPECT_EQ(registry.objectHandles(), std::optional(std::vector<uint16_t>{40001}));
  ASSERT_TRUE(registry.findObject(40001));
  EXPECT_EQ(registry.findObject(40001)->data, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(registry.liveCount(), 1);
  EXPECT_FALSE(registry.isLive(7));
  // The next handle still comes from the shared range, whatever "next" said.
  EXPECT_GE(registry.addObject(1, {}), kernel::kFirstSharedHandle);

  fs::permissions(table, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(registry.objectHandles(), std::nullopt);
  EXPECT_FALSE(registry.findObject(40001));
  registry.leave();
  EXPECT_TRUE(fs::is_empty(runtime_ + "/tallix"));
}

// A folder whose table names another module (a name collision, or a forged table) is never joined.
TEST_F(ModuleRegistryTest, AForeignTableIsNotJoined) {
  ModuleRegistry registry;
  uint16_t self = 0, previous = 0;
  ASSERT_TRUE(registry.join("desk", &self, &previous));
  fs::path folder = moduleFolder();
  registry.leave();
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
  std::ofstream(folder / "table") << "tallix-module 1 6f74686572\ninstance 3 1\n";
  fs::permissions(folder / "table", fs::perms::owner_read | fs::perms::owner_write);
  ModuleRegistry again;
  EXPECT_FALSE(again.join("desk", &self, &previous));
}

}  // namespace
