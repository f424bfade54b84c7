// Several instances of the program at once: real tallix-headless processes on one --desktop, each with a
// registry folder of the test's own. A later instance takes the shared objects over from the running one
// and keeps its own machine state; the shared background brush outlives its creator; a killed instance
// neither counts nor blocks; ones that do not answer are passed over; a forged class record is never
// called; and nothing is left of the module once the last instance has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

  // Ends the last instance of a module that had two first instances: each made a background brush and
  // deletes only its own when it ends as the last one, so the other's is left and the driver says so.
  static void closeLastOfTwoFirsts(ChildProcess& process) {
    process.write("close\n");
    EXPECT_EQ(process.finish(), 0);
    EXPECT_EQ(process.errors(), "tallix-headless: the last instance ended with 1 shared object(s) not deleted\n");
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

// Running instances that cannot answer (stopped here) are passed over, newest first: a later start takes
// over from the newest one that answers, and when none does it is a first instance of its own, which the
// starts after it take over from. Runs on other desktops, or without one, never ask them.
TEST_F(InstancesTest, InstancesThatDoNotAnswerArePassedOver) {
  std::vector<std::unique_ptr<ChildProcess>> running;
  for (int i = 0; i < 5; ++i) {
    running.push_back(start());
    ask(*running.back());
  }
  running.back()->kill(SIGSTOP);

  // The fourth answers: this start takes over from it, without a word.
  auto later = start();
  EXPECT_EQ(Value(ask(*later), "DisplayText"), "0.0000");
  EXPECT_EQ(ClientPixel(ReadPng(shot(*later, "taken-over")), 2, 2), Rgb(130, 0, 16));
  close(*later);

  for (auto& process : running) process->kill(SIGSTOP);
  auto alone = start();
  EXPECT_EQ(Value(ask(*alone), "DisplayText"), "0.0000");
  Image own = ReadPng(shot(*alone, "own"));
  EXPECT_EQ(own.pixels, ReadPng(E2E_REFERENCE_DIR "/startup.png").pixels) << "a first instance's window";
  alone->write("key ctrl+insert\n");   // its own accelerator table
  EXPECT_EQ(Value(ask(*alone, "clipboard"), "clipboard"), "0.0000");

  // It registered itself: the next start takes over from it at once, the stopped ones still stopped.
  auto next = start();
  EXPECT_EQ(Value(ask(*next), "DisplayText"), "0.0000");
  EXPECT_EQ(ClientPixel(ReadPng(shot(*next, "next")), 2, 2), Rgb(130, 0, 16));
  close(*next);
  alone->write("close\n");
  EXPECT_EQ(alone->finish(), 0);
  EXPECT_EQ(alone->errors(), "tallix-headless: no running instance answers: starting as a first instance\n");

  for (const std::string& desktop : {std::string(), std::string("other")}) {
    auto elsewhere = start(desktop);
    EXPECT_EQ(Value(ask(*elsewhere), "DisplayText"), "0.0000") << desktop;
    close(*elsewhere);
  }

  for (auto& process : running) {
    process->kill(SIGCONT);
    EXPECT_EQ(Value(ask(*process), "DisplayText"), "0.0000");
  }
  for (size_t i = 0; i + 1 < running.size(); ++i) close(*running[i]);
  closeLastOfTwoFirsts(*running.back());
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

// The table is anyone's of the user's to write: a class record whose window procedure is not one of the
// program's (its offset moved by one byte here) is never called. The next start is a first instance, and
// the class it registers anew serves the starts after it.
TEST_F(InstancesTest, AClassRecordWithAForgedProcedureIsNotUsed) {
  auto first = start();
  ask(*first);
  std::string folder;
  for (const auto& module : std::filesystem::directory_iterator(runtime_ + "/tallix")) folder = module.path();
  std::string path = folder + "/table";
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  std::string table = text.str();
  size_t line = table.find("\nclass ");
  ASSERT_NE(line, std::string::npos) << table;
  // The record's second field: the style (4 bytes), then the procedure's offset (8 bytes, low byte first).
  size_t at = table.find(' ', line + 7) + 1 + 2 * 4;
  uint64_t proc = 0;
  for (int i = 0; i < 8; ++i) proc |= uint64_t(std::stoul(table.substr(at + 2 * i, 2), nullptr, 16)) << (8 * i);
  ++proc;
  for (int i = 0; i < 8; ++i) {
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02x", unsigned(proc >> (8 * i) & 0xFF));
    table.replace(at + 2 * size_t(i), 2, byte);
  }
  std::ofstream(path, std::ios::trunc) << table;

  auto second = start();
  EXPECT_EQ(Value(ask(*second), "DisplayText"), "0.0000");
  EXPECT_EQ(ReadPng(shot(*second, "second")).pixels, ReadPng(E2E_REFERENCE_DIR "/startup.png").pixels);
  auto third = start();
  EXPECT_EQ(Value(ask(*third), "DisplayText"), "0.0000");
  close(*third);
  second->write("close\n");
  EXPECT_EQ(second->finish(), 0);
  EXPECT_EQ(second->errors(),
            "tallix-headless: a window class of the running instances does not check out: starting as a first instance\n");
  closeLastOfTwoFirsts(*first);
  EXPECT_EQ(registryEntries(), std::vector<std::string>{});
}

}  // namespace
