// The headless backend on its own: the order of its input, its pictures and their positions.
#include "headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

BackendEvent Event(BackendEvent::Type type, int x = 0) {
  BackendEvent e;
  e.type = type;
  e.x = x;
  return e;
}

// A main window of width x height pixels, shown.
BackendWindow ShownWindow(Backend* b, int width, int height) {
  BackendWindowDesc desc;
  desc.width = width, desc.height = height, desc.title = "Main";
  BackendWindow window = b->createWindow(b->self, &desc);
  b->showWindow(b->self, window, true);
  return window;
}

}  // namespace

TEST(HeadlessBackendTest, QueuedEventsComeFirstThenTheSourceAndWithoutEitherTheInputHasEnded) {
  HeadlessBackend headless;
  Backend* b = headless.table();
  BackendEvent e;
  EXPECT_FALSE(b->waitEvent(b->self, &e));   // no source, nothing queued

  headless.push(Event(BackendEvent::MouseMove, 1));
  int asked = 0;
  headless.setSource([&](BackendEvent* out) {
    ++asked;
    if (asked == 1) {
      headless.push(Event(BackendEvent::MouseMove, 2));
      headless.push(Event(BackendEvent::MouseMove, 3));
      return true;
    }
    if (asked == 2) {
      *out = Event(BackendEvent::MouseDown, 4);
      return true;
    }
    return false;
  });
  std::vector<int> xs;
  while (b->waitEvent(b->self, &e)) xs.push_back(e.x);
  EXPECT_EQ(xs, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(asked, 3);
}

// A presented picture is read from the program's pixels when someone looks; what changes there later
// shows only once presented again, except that hiding the window or presenting another picture keeps
// what was presented until then.
TEST(HeadlessBackendTest, APictureIsWhatWasPresentedWhenItIsReadOrTheWindowHidden) {
  HeadlessBackend headless;
  Backend* b = headless.table();
  BackendWindow main = ShownWindow(b, 4, 2);
  std::vector<uint32_t> first(8, 0x111111), second(8, 0x222222);

  b->present(b->self, main, first.data(), 4, 0, 0, 2, 1);
  b->present(b->self, main, second.data(), 4, 2, 1, 2, 1);   // another picture: the first one's area is kept
  first.assign(8, 0x999999);
  EXPECT_EQ(headless.pixel(main, 0, 0), 0x111111u);
  EXPECT_EQ(headless.pixel(main, 3, 1), 0x222222u);
  EXPECT_EQ(headless.pixel(main, 0, 1), 0u);   // never presented

  b->present(b->self, main, second.data(), 4, 0, 0, 1, 1);
  b->showWindow(b->self, main, false);
  second.assign(8, 0x999999);   // drawn while hidden: never presented
  EXPECT_EQ(headless.pixels(main), (std::vector<uint32_t>{0x222222, 0x111111, 0, 0, 0, 0, 0x222222, 0x222222}));
}

TEST(HeadlessBackendTest, PicturesHoldWhatWasPresentedAtDistinctPositions) {
  HeadlessBackend headless;
  Backend* b = headless.table();
  BackendWindowDesc desc;
  desc.width = 4, desc.height = 3, desc.title = "Main";
  BackendWindow main = b->createWindow(b->self, &desc);
  desc.owner = main, desc.title = "Modal", desc.x = 5, desc.y = 9;
  BackendWindow modal = b->createWindow(b->self, &desc);
  desc.width = 0;
  EXPECT_EQ(b->createWindow(b->self, &desc), 0);
  EXPECT_EQ(headless.windows(), (std::vector<BackendWindow>{main, modal}));
  EXPECT_EQ(headless.title(modal), "Modal");

  int mx, my, dx, dy;
  b->windowPosition(b->self, main, &mx, &my);
  b->windowPosition(b->self, modal, &dx, &dy);
  EXPECT_NE(mx % 8, 0);
  EXPECT_NE(my % 8, 0);
  // No window manager: a modal window goes exactly where it is asked to, from its owner's picture.
  EXPECT_EQ(dx, mx + 5);
  EXPECT_EQ(dy, my + 9);

  // A 6-pixel-wide source; only the area asked for, clipped to the picture, is copied.
  std::vector<uint32_t> source(6 * 4, 0x123456);
  b->present(b->self, main, source.data(), 6, 2, 1, 10, 10);
  EXPECT_EQ(headless.pixel(main, 1, 1), 0u);
  EXPECT_EQ(headless.pixel(main, 2, 1), 0x123456u);
  EXPECT_EQ(headless.pixel(main, 3, 2), 0x123456u);
  EXPECT_EQ(headless.pixel(main, 9, 9), 0u);   // outside: no pixel

  // Empty and inverted areas show nothing and read nothing of the source; an area whose far edge lies
  // beyond the largest int is clipped like any other.
  std::vector<uint32_t> before = headless.pixels(main);
  std::vector<uint32_t> other(6 * 4, 0xABCDEF);
  const int empty[][4] = {{0, 0, 0, 3}, {0, 0, 4, 0}, {3, 0, -2, 3}, {0, 2, 4, -2}, {-0x7FFFFFFF, 0, -5, 3}};
  for (const auto& a : empty) b->present(b->self, main, other.data(), 6, a[0], a[1], a[2], a[3]);
  EXPECT_EQ(headless.pixels(main), before);
  b->present(b->self, main, other.data(), 6, 3, 2, 0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_EQ(headless.pixel(main, 3, 2), 0xABCDEFu);
  EXPECT_EQ(headless.pixel(main, 2, 2), 0x123456u);

  b->destroyWindow(b->self, modal);
  EXPECT_EQ(headless.windows(), std::vector<BackendWindow>{main});
  EXPECT_FALSE(headless.writePng(modal, ::testing::TempDir() + "tallix_headless_gone.png"));
  std::string why;
  EXPECT_FALSE(headless.writePng(main, "/nonexistent-dir/x.png", &why));
  EXPECT_EQ(why, "No such file or directory");
  const std::string written = ::testing::TempDir() + "tallix_headless_main.png";
  EXPECT_TRUE(headless.writePng(main, written));
  std::remove(written.c_str());
}

// A watched descriptor is reported while it can be read, before the source is asked; a source that
// reads a descriptor of its own is asked only once that descriptor (or a line read ahead) has input.
TEST(HeadlessBackendTest, WatchedDescriptorsAreReportedWhileTheScriptWaits) {
  HeadlessBackend headless;
  Backend* b = headless.table();
  ASSERT_NE(b->watchFd, nullptr);
  int watched[2], script[2];
  ASSERT_EQ(pipe(watched), 0);
  ASSERT_EQ(pipe(script), 0);
  int asked = 0;
  headless.setSource([&](BackendEvent*) {
    ++asked;
    char c;
    return read(script[0], &c, 1) == 1 && c != 'q';
  });
  headless.setSourceInput(script[0], [] { return false; });
  b->watchFd(b->self, watched[0], true);

  ASSERT_EQ(write(watched[1], "x", 1), 1);
  BackendEvent e;
  ASSERT_TRUE(b->waitEvent(b->self, &e));
  EXPECT_EQ(e.type, BackendEvent::Readable);
  EXPECT_EQ(e.fd, watched[0]);
  EXPECT_EQ(asked, 0);
  char c;
  ASSERT_EQ(read(watched[0], &c, 1), 1);

  // Nothing watched is readable: the script's input goes to the source, which queues nothing ("ask
  // again") and then ends the input.
  ASSERT_EQ(write(script[1], "aq", 2), 2);
  EXPECT_FALSE(b->waitEvent(b->self, &e));
  EXPECT_EQ(asked, 2);

  b->watchFd(b->self, watched[0], false);
  ASSERT_EQ(write(watched[1], "x", 1), 1);
  headless.setSource(nullptr);
  EXPECT_FALSE(b->waitEvent(b->self, &e));   // no longer watched
  for (int fd : {watched[0], watched[1], script[0], script[1]}) close(fd);
}
