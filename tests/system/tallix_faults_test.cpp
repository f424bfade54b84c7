// The real program when the desktop misbehaves: clipboard owners with huge texts or no answer at all, a
// display that accepts the connection and never answers, SIGTERM and SIGINT, windows destroyed by another
// program, and an X server that goes away.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "harness.h"
#include "tallix_fixture.h"

namespace {

// What the test owner serves for --digits n.
std::string Digits(size_t n) {
  std::string text(n, '0');
  for (size_t k = 0; k < n; ++k) text[k] = char('0' + (k + 1) % 10);
  return text;
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

class PasteFromABigOwner : public TallixTest, public ::testing::WithParamInterface<size_t> {};

// Whatever the size, the owner is asked once, keeps the clipboard and its whole text, is never left in
// mid-transfer, and the paste does what it does with any text of that length: 19 digits are a number,
// 20 or more are ignored.
TEST_P(PasteFromABigOwner, LeavesTheClipboardAsItWasAndAsksOnce) {
  const size_t size = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  Child owner({TALLIX_CLIPBOARD_OWNER_EXE, "--digits", std::to_string(size)}, display_.env());
  ASSERT_TRUE(WaitFor([&] { return owner.outSoFar().find("ready\n") != std::string::npos; }))
      << owner.err();
  const unsigned long ownerWindow = display_.selectionOwner("CLIPBOARD");
  ASSERT_NE(ownerWindow, 0u);

  press(117);   // 3, being typed when the paste comes
  click(layout_->editBar);
  click(layout_->editPaste);
  expectShows(main_, reference(pressLine(117) + "clipboard-set " + Digits(std::min<size_t>(size, 20)) +
                               "\nmenu Edit Paste\n"));

  // A text sent in increments has been taken to its end (the program lets the rest go by).
  if (size > 64 * 1024)
    EXPECT_TRUE(WaitFor([&] { return owner.outSoFar().find("done\n") != std::string::npos; }, 20s))
        << owner.outSoFar();
  EXPECT_EQ(Lines(owner.outSoFar(), "request"), std::vector<std::string>{"request UTF8_STRING"});
  EXPECT_EQ(display_.selectionOwner("CLIPBOARD"), ownerWindow);
  RunResult read = RunCommand({"xclip", "-o", "-selection", "clipboard"}, display_.env(), 30s);
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out.size(), size);
  EXPECT_TRUE(read.out == Digits(size));
  EXPECT_TRUE(program_->running());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PasteFromABigOwner, ::testing::Values(19, 20, 40'000, 1'000'000, 10'000'000),
                         [](const auto& info) { return "Digits" + std::to_string(info.param); });

TEST_F(TallixTest, PasteFromAStoppedOwnerGivesUpSoonAndLeavesTheClipboardToIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  Child owner({"xclip", "-i", "-quiet", "-selection", "clipboard"}, display_.env(), "123.5", false);
  ASSERT_TRUE(WaitFor([&] { return readClipboard() == "123.5"; }));
  const unsigned long ownerWindow = display_.selectionOwner("CLIPBOARD");
  ASSERT_NE(ownerWindow, 0u);
  ASSERT_EQ(kill(owner.pid(), SIGSTOP), 0);

  press(117);
  click(layout_->editBar);
  // The paste waits a quarter of a second for the owner at most; this bound only catches a program that
  // hangs on it.
  const auto before = std::chrono::steady_clock::now();
  click(layout_->editPaste);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
  press(124);   // and the window answers the next click
  expectShows(main_, reference(pressLine(117) + "menu Edit Paste\n" + pressLine(124)));
  EXPECT_EQ(display_.selectionOwner("CLIPBOARD"), ownerWindow);

  ASSERT_EQ(kill(owner.pid(), SIGCONT), 0);
  EXPECT_EQ(readClipboard(), "123.5");
}

TEST_F(TallixTest, PasteFromALateOwnerGivesUpAndLetsItFinish) {
  ASSERT_NO_FATAL_FAILURE(start());
  // The answer, a text in increments, is written at once but announced only after the paste gave up.
  Child owner({TALLIX_CLIPBOARD_OWNER_EXE, "--digits", "1000000", "--late", "600"}, display_.env());
  ASSERT_TRUE(WaitFor([&] { return owner.outSoFar().find("ready\n") != std::string::npos; }))
      << owner.err();
  const unsigned long ownerWindow = display_.selectionOwner("CLIPBOARD");
  press(117);
  click(layout_->editBar);
  click(layout_->editPaste);
  expectShows(main_, reference(pressLine(117) + "menu Edit Paste\n"));
  EXPECT_TRUE(WaitFor([&] { return owner.outSoFar().find("done\n") != std::string::npos; }, 20s))
      << owner.outSoFar();
  EXPECT_EQ(display_.selectionOwner("CLIPBOARD"), ownerWindow);
  RunResult read = RunCommand({"xclip", "-o", "-selection", "clipboard"}, display_.env(), 30s);
  EXPECT_TRUE(read.out == Digits(1'000'000)) << read.out.size() << " bytes";
}

// The owner program of our own with these options, once it holds the clipboard.
std::unique_ptr<Child> StartOwner(const std::vector<std::string>& options, const EnvChanges& env) {
  std::vector<std::string> argv{TALLIX_CLIPBOARD_OWNER_EXE};
  argv.insert(argv.end(), options.begin(), options.end());
  auto owner = std::make_unique<Child>(argv, env);
  EXPECT_TRUE(WaitFor([&] { return owner->outSoFar().find("ready\n") != std::string::npos; })) << owner->err();
  return owner;
}

// Owners that trickle, never end a transfer, pass the clipboard on in the middle of one, or answer with
// what is no text. Whatever they do, the paste is over within a quarter of a second of its start and acts
// as on no text, and the window takes the click that follows right after (CHS, which shows the X the
// paste left). The bound leaves a loaded
// machine room for the clicks and the drawing; a window that freezes on such an owner takes many seconds,
// or for ever.
TEST_F(TallixTest, PasteFromAMisbehavingOwnerIsOverSoonWhateverItSends) {
  struct Case {
    const char* what;
    std::vector<std::string> owner;
    const char* pasted;   // nullptr: no text
  } cases[] = {
      {"10 bytes every 200 ms", {"--digits", "5000", "--increment", "10", "--pause", "200"}, nullptr},
      {"a byte every 2 ms", {"--digits", "5000", "--increment", "1", "--pause", "2"}, nullptr},
      {"a byte at a time, at once", {"--digits", "5000", "--increment", "1"}, nullptr},
      {"increments that are headers again", {"--text", "42", "--nested"}, nullptr},
      {"empty increments for ever", {"--text", "42", "--empty", "--insist", "5"}, nullptr},
      {"an image", {"--text", "456", "--type", "image/png"}, nullptr},
      {"an image in increments", {"--text", "456", "--increment", "2", "--type", "image/png"}, nullptr},
      {"text, then an image", {"--text", "123456789012", "--increment", "6", "--change-type", "image/png"}, nullptr},
      {"UTF-8, then Latin-1", {"--text", "123456789012", "--increment", "6", "--change-type", "STRING"}, nullptr},
      {"the clipboard passed on mid-transfer", {"--digits", "5000", "--increment", "10", "--pass-on"}, nullptr},
      // Not misbehaving: these are texts.
      {"a text in 1-byte increments", {"--text", "123.5", "--increment", "1"}, "123.5"},
      {"Latin-1 for UTF-8", {"--text", "7.25", "--type", "STRING"}, "7.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start());
    std::unique_ptr<Child> owner = StartOwner(c.owner, display_.env());
    const std::optional<Picture> wanted =
        reference(pressLine(117) + (c.pasted ? "clipboard-set " + std::string(c.pasted) + "\n" : "") +
                  "menu Edit Paste\n" + pressLine(108));
    ASSERT_TRUE(wanted);
    press(117);
    click(layout_->editBar);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(clickWithoutWaiting(layout_->editPaste));
    ASSERT_NO_FATAL_FAILURE(clickWithoutWaiting(layout_->keyCentre(108)));
    std::optional<Picture> shown;
    const bool same = WaitFor([&] { return (shown = display_.capture(main_)) && *shown == *wanted; }, 10s);
    const auto took = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(same) << (shown ? Difference(*shown, *wanted) : std::string("window not viewable"));
    EXPECT_LT(took, 1500ms) << took.count() << " ms";
    EXPECT_TRUE(program_->running());
  }
}

// A signal in the middle of a paste from an owner that trickles: the program ends as a close does, with
// the state kept.
TEST_F(TallixTest, SigtermDuringAStalledPasteEndsTheProgramWithTheStateKept) {
  EnvChanges env = {{"XDG_STATE_HOME", temp_ + "/state"}, {"TALLIX_KEEP_STATE", "1"}};
  ASSERT_NO_FATAL_FAILURE(start(1, {}, env));
  std::unique_ptr<Child> owner =
      StartOwner({"--digits", "5000", "--increment", "10", "--pause", "200"}, display_.env());
  press(117);
  click(layout_->editBar);
  ASSERT_NO_FATAL_FAILURE(clickWithoutWaiting(layout_->editPaste));
  // The owner has been asked: the paste is under way.
  ASSERT_TRUE(WaitFor([&] { return owner->outSoFar().find("request UTF8_STRING\n") != std::string::npos; }));
  ASSERT_EQ(kill(program_->pid(), SIGTERM), 0);
  EXPECT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
  EXPECT_TRUE(std::filesystem::is_regular_file(temp_ + "/state/tallix/state"));

  owner.reset();
  ASSERT_NO_FATAL_FAILURE(start(1, {}, env));
  expectShows(main_, reference(pressLine(117) + "menu Edit Paste\n"));
}

// Owners that go on writing after the paste gave up on them, taken part in or not: once what is left of
// their transfer has been drained for as long as the program drains (2 seconds from the paste), nothing
// they do costs the program any processor time.
TEST_F(TallixTest, AnOwnerThatNeverEndsItsTransferCostsNothingOnceTheDrainIsOver) {
  struct Case {
    const char* what;
    std::vector<std::string> owner;
  } cases[] = {
      {"empty increments", {"--text", "42", "--empty", "--insist", "5"}},
      {"headers", {"--text", "42", "--nested", "--insist", "5"}},
      {"a text over and over", {"--digits", "100", "--increment", "10", "--endless", "--insist", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start());
    std::unique_ptr<Child> owner = StartOwner(c.owner, display_.env());
    press(117);
    click(layout_->editBar);
    ASSERT_NO_FATAL_FAILURE(clickWithoutWaiting(layout_->editPaste));
    std::this_thread::sleep_for(3s);
    const std::optional<unsigned long long> before = ProcessorTicks(program_->pid());
    std::this_thread::sleep_for(2s);
    const std::optional<unsigned long long> after = ProcessorTicks(program_->pid());
    ASSERT_TRUE(before && after);
    // A tick is 10 ms: at most 2 % of a core over the two seconds.
    EXPECT_LE(*after - *before, 4u);
    EXPECT_TRUE(owner->running()) << "the owner stopped writing";
    // And the paste acted as on no text.
    expectShows(main_, reference(pressLine(117) + "menu Edit Paste\n"));
  }
}

TEST_F(TallixTest, SigtermAndSigintEndTheProgramAsACloseDoes) {
  struct Case {
    const char* what;
    int signal;
    bool aboutBox;
  } cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGINT", SIGINT, false},
      {"SIGTERM with the About box open", SIGTERM, true},
      {"SIGINT with the About box open", SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start());
    if (c.aboutBox) {
      click(layout_->helpBar);
      click(layout_->helpAbout);
      ASSERT_NE(display_.waitWindow("About Tallix..."), 0u);
    }
    ASSERT_EQ(kill(program_->pid(), c.signal), 0);
    EXPECT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
    EXPECT_EQ(display_.findWindow("Tallix"), 0u);
    EXPECT_EQ(display_.findWindow("About Tallix..."), 0u);
  }
}

TEST_F(TallixTest, AWindowDestroyedByAnotherProgramIsClosed) {
  // The About box: it goes as its close button would, and the main window works on.
  ASSERT_NO_FATAL_FAILURE(start());
  click(layout_->helpBar);
  click(layout_->helpAbout);
  unsigned long about = display_.waitWindow("About Tallix...");
  ASSERT_NE(about, 0u);
  RunResult r = RunCommand({"xdotool", "windowclose", std::to_string(about)}, display_.env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(WaitIdle(program_->pid()));
  ASSERT_TRUE(program_->running()) << program_->err();
  press(117);
  expectShows(main_, reference("menu Help About Tallix...\nclose\n" + pressLine(117)));

  // The main window: the program ends as a close does.
  r = RunCommand({"xdotool", "windowclose", std::to_string(main_)}, display_.env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(program_->wait(5s), std::optional<int>(0)) << program_->err();
  EXPECT_EQ(program_->err(), "");
}

TEST_F(TallixTest, AnXServerThatGoesAwayEndsTheProgramWithOneLine) {
  ASSERT_NO_FATAL_FAILURE(start());
  display_.killServer();
  EXPECT_EQ(program_->wait(5s), std::optional<int>(1));
  EXPECT_EQ(program_->err(), "tallix: lost the connection to the display \"" + display_.name() + "\"\n");
}

// An "X server" that accepts connections on TCP (display 127.0.0.1:N) and never says a word.
class SilentDisplay {
 public:
  SilentDisplay() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int n = 100 + getpid() % 700, tries = 0; listener_ >= 0 && tries < 200; ++tries, n = 100 + (n + 1) % 800) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(uint16_t(6000 + n));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 8) == 0) {
        name_ = "127.0.0.1:" + std::to_string(n);
        return;
      }
    }
  }
  ~SilentDisplay() {
    for (int fd : accepted_) close(fd);
    if (listener_ >= 0) close(listener_);
  }
  const std::string& name() const { return name_; }
  // Waits for a client to connect; false when none did within the timeout.
  bool accept(Millis timeout) {
    pollfd fd{listener_, POLLIN, 0};
    if (poll(&fd, 1, int(timeout.count())) <= 0) return false;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return false;
    accepted_.push_back(client);
    return true;
  }

 private:
  int listener_ = -1;
  std::string name_;
  std::vector<int> accepted_;
};

TEST(TallixWithASilentDisplay, GivesUpAfterFiveSecondsAndEndsOnASignalBefore) {
  struct Case {
    const char* what;
    int signal;   // 0: none, wait for the program to give up
  } cases[] = {{"no signal", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentDisplay silent;
    ASSERT_FALSE(silent.name().empty()) << "no free TCP port for a display";
    Child program({TALLIX_EXE}, {{"DISPLAY", silent.name()},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"XAUTHORITY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(silent.accept(5s)) << "the program never connected";
    if (c.signal != 0) {
      ASSERT_EQ(kill(program.pid(), c.signal), 0);
      EXPECT_EQ(program.wait(2s), std::optional<int>(1));
      EXPECT_EQ(program.err(), "");
    } else {
      EXPECT_EQ(program.wait(10s), std::optional<int>(1));
      EXPECT_EQ(program.err(),
                "tallix: cannot open display \"" + silent.name() + "\" (no answer within 5 seconds)\n");
    }
    EXPECT_EQ(program.out(), "");
  }
}

}  // namespace
