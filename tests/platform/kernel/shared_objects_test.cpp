// What the platform makes of the module's shared records, with the platform started as an instance of a
// module and a second registry in this process standing in for another instance: brushes and classes
// that other one adds are usable here, a brush it deletes is gone here, and GetModuleUsage counts it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "gdi/gdi_internal.h"
#include "headless.h"
#include "kernel/module_registry.h"
#include "platform.h"
#include "surface.h"
#include "win16.h"

namespace {

namespace fs = std::filesystem;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class SharedObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tallix-shared-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    runtime_ = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    PlatformOptions options;
    options.desktop = "headless:shared-test";
    instance_ = PlatformStart(backend_.table(), options);
    ASSERT_TRUE(instance_);
    uint16_t previous = 0;
    ASSERT_TRUE(other_.join(options.desktop, &otherHandle_, &previous));
    ASSERT_EQ(previous, instance_.value);
  }
  void TearDown() override {
    other_.leave();
    PlatformStop();
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime_);
  }

  // The colour a brush paints a 1 x 1 surface with, or nothing when it cannot be selected.
  static std::optional<uint32_t> paints(HBRUSH brush) {
    Surface surface(1, 1, 0x010203);
    HDC dc = gdi::createSurfaceDC(&surface, 0, 0, RECT{0, 0, 1, 1}, 0, 0);
    std::optional<uint32_t> colour;
    if (SelectObject(dc, brush)) {
      PatBlt(dc, 0, 0, 1, 1, PATCOPY);
      colour = surface.at(0, 0);
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
    }
    gdi::deleteSurfaceDC(dc);
    return colour;
  }

  std::string runtime_;
  HeadlessBackend backend_;
  HINSTANCE instance_;
  kernel::ModuleRegistry other_;
  uint16_t otherHandle_ = 0;
};

TEST_F(SharedObjectsTest, WhatAnotherInstanceSharesOrDeletesIsSoHereToo) {
  EXPECT_EQ(GetModuleUsage(instance_), 2);
  EXPECT_EQ(GetModuleUsage(HINSTANCE(otherHandle_)), 2);

  // A brush made here is in the module's table for the other one, and gone from it once deleted here.
  HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(mine);
  EXPECT_TRUE(other_.findObject(mine.value));
  EXPECT_TRUE(DeleteObject(mine));
  EXPECT_FALSE(other_.findObject(mine.value));

  // A brush the other made (a solid one of RGB(130, 0, 16), as the table describes it) paints here;
  // deleted there, it is gone here.
  HBRUSH theirs(other_.addObject(1, {0, 0x82, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(theirs);
  EXPECT_EQ(paints(theirs), std::optional<uint32_t>(0x820010));
  ASSERT_TRUE(other_.removeObject(theirs.value));
  EXPECT_EQ(paints(theirs), std::nullopt);
  EXPECT_FALSE(DeleteObject(theirs));

  // A description that is no brush is not taken for one.
  uint16_t bogus = other_.addObject(1, {9, 9, 9});
  ASSERT_TRUE(bogus);
  EXPECT_EQ(paints(HBRUSH(bogus)), std::nullopt);

  // A class registered here is the module's: the other cannot register it again, and a window of it can
  // be created from its record.
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = instance_;
  wc.lpszClassName = "SHARED";
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(other_.addClass("shared", {}));
  EXPECT_TRUE(other_.findClass("SHARED"));

  // A class record is used only with a window procedure this instance knows (PlainProc, registered
  // here); another offset into the code, a byte into PlainProc say, could be anything and is never called.
  std::optional<std::vector<uint8_t>> record = other_.findClass("SHARED");
  ASSERT_TRUE(record && record->size() > 12);
  std::vector<uint8_t> forged = *record;
  ++forged[4];   // the procedure's offset follows the 4 bytes of the style, low byte first
  ASSERT_TRUE(other_.addClass("FORGED", forged));
  ASSERT_TRUE(other_.addClass("COPIED", *record));
  EXPECT_FALSE(CreateWindow("FORGED", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), instance_, nullptr));
  HWND copied = CreateWindow("COPIED", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), instance_, nullptr);
  EXPECT_TRUE(copied);
  DestroyWindow(copied);

  other_.leave();
  EXPECT_EQ(GetModuleUsage(instance_), 1);
  EXPECT_EQ(GetModuleUsage(HINSTANCE(otherHandle_)), 0);
}

}  // namespace
