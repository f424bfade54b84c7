// The desktop names instances meet by: one spelling for each X display, and nothing for what names no
// display, so that such a process runs alone rather than with strangers.
#include "sdl_desktop.h"

#include <gtest/gtest.h>

TEST(SdlDesktopTest, EachDisplayHasOneName) {
  const struct {
    const char* display;
    const char* name;
  } cases[] = {
      {":0", ":0"},           {":0.0", ":0"},       {"unix:0", ":0"},           {":0.1", ":0"},
      {":10", ":10"},         {":010", ":10"},      {"localhost:10.0", "localhost:10"},
      {"host.example:2", "host.example:2"},       {"", ""},                    {"0", ""},
      {":", ""},              {":x", ""},           {":0.", ""},                {":0.a", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalisedXDisplay(c.display), c.name) << c.display;

  EXPECT_EQ(DesktopName("x11", ":0.0", nullptr), "x11::0");
  EXPECT_EQ(DesktopName("x11", nullptr, nullptr), "");
  EXPECT_EQ(DesktopName("x11", "bogus", nullptr), "");
  EXPECT_EQ(DesktopName("wayland", ":0", "wayland-1"), "wayland:wayland-1");
  EXPECT_EQ(DesktopName("wayland", nullptr, nullptr), "wayland:wayland-0");
  EXPECT_EQ(DesktopName("offscreen", ":0", nullptr), "");
}
