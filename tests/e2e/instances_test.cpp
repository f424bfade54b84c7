// Several instances of the program at once: real tallix-headless processes on one --desktop, each with a
// registry folder of the test's own. A later instance takes the shared objects over from the running one
// and keeps its own machine state; the shared background brush outlives its creator; a killed instance
// neither counts nor blocks; one that does not answer makes a later start fail quietly; and nothing is
// left of the module once the last instance has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "support/child_process.h"
#include "support/script.h"

namespace {

class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = ScratchPath(std::string("runtime-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
  }

  std::unique_ptr<ChildProcess> start(const std::string& desktop = "test") {
    std::vector<std::string> argv{TALLIX_HEADLESS_PATH};
    if (!desktop.empty()) argv.insert(argv.end(), {"--desktop", desktop});
    ChildOptions options;
    options.setEnv["XDG_RUNTIME_DIR"] = runtime_;
    return std::make_unique<ChildProcess>(argv, options);
  }

  // Sends one command that prints a line and returns the line parsed (an empty line on failure).
  static JsonLine ask(ChildProcess& process, const std::string& command = "state") {
    process.write(command + "\n");
    std::optional<std::string> line = process.readLine();
    EXPECT_TRUE(line) << "no answer to " << command;
    return line ? ParseJsonLine(*line) : JsonLine{};
  }

  // Closes the instance's window and expects it to end as a program does, silently with status 0.
  static void close(ChildProcess& process) {
    process.write("close\n");
    EXPECT_EQ(process.finish(), 0);
    EXPECT_EQ(process.errors(), "");
  }

  // The module folders under the registry (the instances' lock files and sockets and the table).
  std::vector<std::string> registryEntries() const {
    std::vector<std::string> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_ + "/tallix", error))
      entries.push_back(entry.path().filename().string());
    return entries;
  }
  size_t liveInstances() const {
    size_t count = 0;
    std::error_code error;
    for (const auto& module : std::filesystem::directory_iterator(runtime_ + "/tallix", error))
      for (const auto& file : std::filesystem::directory_iterator(module.path(), error))
        count += file.path().extension() == ".live";
    return count;
  }

  std::string shot(ChildProcess& process, const std::string& name) {
    std::string path = ScratchPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name + ".png");
    process.write("screenshot " + path + "\n");
    ask(process, "clipboard");   // answers once the screenshot is written
    return path;
  }

  std::string runtime_;
};

TEST_F(InstancesTest, ALaterInstanceSharesTheScreenObjectsAndKeepsItsOwnState) {
  auto first = start();
  first->write("press 117\npress 104\npress 124\n");   // 3 ENTER 4
  JsonLine firstState = ask(*first);
  ASSERT_EQ(Value(firstState, "X"), "4");
  // The first instance waits inside its modal About box while the second one starts.
  first->write("menu Help About Tallix...\n");

  auto second = start();
  JsonLine secondState = ask(*second);
  EXPECT_EQ(liveInstances(), 2u);
  for (const char* key : {"X", "Y", "Z", "T"}) EXPECT_EQ(Value(secondState, key), "0") << key;
  EXPECT_EQ(Value(secondState, "DisplayText"), "0.0000");
  EXPECT_EQ(Value(secondState, "NumberBase"), "10");
  Image atStart = ReadPng(shot(*second, "start"));
  Image reference = ReadPng(E2E_REFERENCE_DIR "/startup.png");
  ASSERT_FALSE(atStart.empty());
  EXPECT_EQ(atStart.pixels, reference.pixels) << "the same window as a first instance shows";

  // Its keypad works, on its own state: pi (f EEX) is the same constant as in the first instance.
  second->write("press 100\npress 122\n");
  JsonLine pi = ask(*second);
  EXPECT_EQ(Value(pi, "X"), "3.1415926535897931");
  // The accelerator table taken over works there too: Ctrl+Insert copies the display.
  second->write("key ctrl+insert\n");
  EXPECT_EQ(Value(ask(*second, "clipboard"), "clipboard"), "3.1416");
  first->write("key enter\npress 100\npress 122\n");   // closes the About box, then pi there too
  EXPECT_EQ(Value(ask(*first), "X"), Value(pi, "X"));
  second->write("press 105\n");   // + in the second: pi + 0
  EXPECT_EQ(Value(ask(*first), "Y"), "4") << "keys in one instance leave the other alone";

  // The first instance made the background brush and ends: the second one's background stays, also where
  // the About box covered it and the window repainted.
  close(*first);
  Image before = ReadPng(shot(*second, "before"));
  second->write("menu Help About Tallix...\nkey enter\n");
  Image after = ReadPng(shot(*second, "after"));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(ClientPixel(after, 2, 2), Rgb(130, 0, 16));

  // The last instance deletes the brush (else the driver says it was left) and leaves no registry entry.
  close(*second);
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

TEST_F(InstancesTest, AnInstanceInAMenuAnswersToo) {
  auto first = start();
  first->write("click 10 -10\n");   // opens the Edit popup and waits in the menu's loop
  ask(*first, "clipboard");
  auto second = start();
  EXPECT_EQ(Value(ask(*second), "DisplayText"), "0.0000");
  close(*second);
  first->write("key escape\n");
  close(*first);
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

// A killed instance leaves its files behind; it no longer counts, and the objects it shared live on in
// the instances that took them over.
TEST_F(InstancesTest, AKilledInstanceNeitherCountsNorBlocks) {
  auto first = start();
  ask(*first);
  auto second = start();
  ask(*second);
  first->kill();
  first->finish();

  // A third instance takes over from the second, the one still running.
  auto third = start();
  EXPECT_EQ(Value(ask(*third), "DisplayText"), "0.0000");
  Image shown = ReadPng(shot(*third, "third"));
  EXPECT_EQ(ClientPixel(shown, 2, 2), Rgb(130, 0, 16));
  close(*third);
  close(*second);   // the last one: GetModuleUsage counted the killed instance out, the brush is deleted
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});

  // Alone and killed: the next start is a first instance again and clears what was left.
  auto lone = start();
  ask(*lone);
  lone->kill();
  lone->finish();
  EXPECT_EQ(registryEntries().size(), 1u);
  auto next = start();
  ask(*next);
  EXPECT_EQ(liveInstances(), 1u);
  close(*next);
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

// A running instance that cannot answer (stopped here) makes the later start fail the way every start-up
// failure does: no window, no output, status 0, after a bounded wait. Runs on other desktops, or without
// one, never ask it.
TEST_F(InstancesTest, AnInstanceThatDoesNotAnswerFailsALaterStartQuietly) {
  auto first = start();
  ask(*first);
  first->kill(SIGSTOP);

  auto later = start();
  later->write("state\n");
  EXPECT_EQ(later->finish(), 0);
  EXPECT_EQ(later->readLine(), std::nullopt);
  EXPECT_EQ(later->errors(), "");

  for (const std::string& desktop : {std::string(), std::string("other")}) {
    auto elsewhere = start(desktop);
    EXPECT_EQ(Value(ask(*elsewhere), "DisplayText"), "0.0000") << desktop;
    close(*elsewhere);
  }

  first->kill(SIGCONT);
  EXPECT_EQ(Value(ask(*first), "DisplayText"), "0.0000");
  close(*first);
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

}  // namespace
