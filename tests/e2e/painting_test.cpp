// What the window shows: colours of background, faces and panel on colour and monochrome screens, the
// label sets before and after "f", the flash leaving a key as it was, and the start-up window and the
// About box against their reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/script.h"

namespace {

constexpr uint32_t White = Rgb(255, 255, 255);
constexpr uint32_t Black = Rgb(0, 0, 0);
constexpr uint32_t FaceRed = Rgb(130, 0, 16);
constexpr uint32_t Yellow = Rgb(255, 255, 0);

// Screenshots of the main window, one per "screenshot" placed after each line of `steps`.
std::vector<Image> Shots(const std::string& name, const std::vector<std::string>& steps, bool mono = false) {
  std::string script;
  std::vector<std::string> paths;
  for (size_t i = 0; i < steps.size(); ++i) {
    paths.push_back(ScratchPath(name + std::to_string(i) + ".png"));
    script += steps[i] + "\nscreenshot " + paths.back() + "\n";
  }
  RunScript(script, mono);
  std::vector<Image> images;
  for (const std::string& path : paths) {
    images.push_back(ReadPng(path));
    EXPECT_TRUE(IsMainWindowPicture(images.back())) << path;
  }
  return images;
}

struct Area {
  int left, top, right, bottom;   // client coordinates, right and bottom exclusive
};

bool SameIn(const Image& a, const Image& b, Area area) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (ClientPixel(a, x, y) != ClientPixel(b, x, y)) return false;
    }
  }
  return true;
}

int CountOf(const Image& image, Area area, uint32_t colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += ClientPixel(image, x, y) == colour;
  }
  return count;
}

// Inside a key, clear of its outline and its rounded corners.
Area Inside(Area key) { return {key.left + 3, key.top + 2, key.right - 3, key.bottom - 2}; }

constexpr Area FKey{10, 128, 47, 146};
constexpr Area DecKey{52, 104, 89, 122};     // DEC, shifted INT
constexpr Area EnterKey{178, 104, 215, 146};
constexpr Area Panel{31, 8, 241, 40};
constexpr Area PanelRightHalf{140, 8, 241, 40};

TEST(Painting, ColourScreenColours) {
  Image start = Shots("colour", {"state"})[0];
  ASSERT_FALSE(start.empty());
  EXPECT_EQ(ClientPixel(start, 5, 5), FaceRed);      // top-left margin
  EXPECT_EQ(ClientPixel(start, 200, 152), FaceRed);  // bottom margin
  EXPECT_EQ(ClientPixel(start, 100, 46), FaceRed);   // a blank position, below the display frame
  EXPECT_EQ(ClientPixel(start, 10, 128), FaceRed);   // a face's corner outside the rounding
  EXPECT_EQ(ClientPixel(start, 12, 137), Yellow);    // the f key
  EXPECT_EQ(ClientPixel(start, 54, 137), White);     // R↓, left of its label
  EXPECT_EQ(ClientPixel(start, 180, 125), White);    // ENTER, across the row gap
  EXPECT_EQ(ClientPixel(start, 26, 20), Black);      // the display frame, 5 pixels left of the panel
  EXPECT_EQ(ClientPixel(start, 245, 20), Black);     // and its right side
  EXPECT_EQ(ClientPixel(start, 33, 10), White);      // inside the panel
  EXPECT_GT(CountOf(start, Inside(DecKey), Black), 10) << "the DEC label is missing";
  EXPECT_GT(CountOf(start, Panel, Black), 20) << "the display text is missing";
}

TEST(Painting, MonochromeScreenShowsTheCheckerboard) {
  Image start = Shots("mono", {"state"}, true)[0];
  ASSERT_FALSE(start.empty());
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 6; ++x) {
      uint32_t pixel = ClientPixel(start, x, y);
      EXPECT_TRUE(pixel == Black || pixel == White) << x << "," << y;
      EXPECT_NE(pixel, ClientPixel(start, x + 1, y)) << x << "," << y;
      EXPECT_NE(pixel, ClientPixel(start, x, y + 1)) << x << "," << y;
    }
  }
  // The corner of key (0, 0) continues the background's pattern without a seam.
  EXPECT_NE(ClientPixel(start, 9, 128), ClientPixel(start, 10, 128));
  EXPECT_NE(ClientPixel(start, 10, 127), ClientPixel(start, 10, 128));
  EXPECT_NE(ClientPixel(start, 10, 128), ClientPixel(start, 11, 128));
  // And so do the corners of a face in another column and row.
  EXPECT_NE(ClientPixel(start, 303, 56), ClientPixel(start, 304, 56));
  EXPECT_NE(ClientPixel(start, 304, 55), ClientPixel(start, 304, 56));
  EXPECT_EQ(ClientPixel(start, 54, 137), White);
  EXPECT_EQ(ClientPixel(start, 33, 10), White);
}

TEST(Painting, FShowsTheShiftedLabelsAndTheSecondFTheNormalOnes) {
  std::vector<Image> shots = Shots("shift", {"state", "press 100", "press 100"});
  ASSERT_EQ(shots.size(), 3u);
  ASSERT_FALSE(shots[0].empty() || shots[1].empty() || shots[2].empty());
  EXPECT_FALSE(SameIn(shots[0], shots[1], Inside(DecKey))) << "DEC did not become INT";
  EXPECT_TRUE(SameIn(shots[0], shots[2], Inside(DecKey))) << "INT did not go back to DEC";
  EXPECT_TRUE(SameIn(shots[0], shots[1], Inside(FKey))) << "the f key has the same label in both sets";
  // ENTER has no shifted label: a plain face.
  EXPECT_GT(CountOf(shots[0], Inside(EnterKey), Black), 5);
  EXPECT_EQ(CountOf(shots[1], Inside(EnterKey), Black), 0);
  // The "f" annunciator on the panel's right.
  EXPECT_EQ(CountOf(shots[0], PanelRightHalf, Black), 0);
  EXPECT_GT(CountOf(shots[1], PanelRightHalf, Black), 5);
  EXPECT_EQ(CountOf(shots[2], PanelRightHalf, Black), 0);
}

TEST(Painting, AKeyLooksAsBeforeAfterItsFlash) {
  // CHS and ENTER on zero leave the display text as it was, so the whole picture must come back.
  std::vector<Image> shots = Shots("flash", {"state", "press 108", "press 104"});
  ASSERT_EQ(shots.size(), 3u);
  ASSERT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[1].pixels, shots[0].pixels);
  EXPECT_EQ(shots[2].pixels, shots[0].pixels);
}

// Windows against their checked-in pictures. To renew one after a deliberate change of the drawing, run
// its script with "screenshot tests/e2e/reference/NAME.png" at the end through build/app/tallix-headless.
struct ReferenceCase {
  const char* name;     // the picture tests/e2e/reference/NAME.png
  const char* script;   // what leads to the window, which is then the active one
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class ReferencePicture : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferencePicture, ActiveWindowMatchesIt) {
  const ReferenceCase& c = GetParam();
  std::string file = std::string(E2E_REFERENCE_DIR "/") + c.name + ".png";
  Image reference = ReadPng(file);
  ASSERT_FALSE(reference.empty()) << "missing " << file;
  std::string shot = ScratchPath(std::string("reference_") + c.name + ".png");
  RunScript(std::string(c.script) + "screenshot " + shot + "\n");
  Image shown = ReadPng(shot);
  ASSERT_EQ(shown.width, reference.width);
  ASSERT_EQ(shown.height, reference.height);
  int differing = 0;
  for (size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != reference.pixels[i];
  EXPECT_EQ(differing, 0) << "pixels differ from " << file;
}

INSTANTIATE_TEST_SUITE_P(Painting, ReferencePicture,
                         ::testing::Values(ReferenceCase{"startup", ""},
                                           ReferenceCase{"about", "menu Help About Tallix...\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
