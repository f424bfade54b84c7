// Resources: names and numbers, the string table's cutting, and icons drawn with their transparency.
#include "user_test_support.h"

namespace {

// Checks loading by name and by number against the fixture's tables, and draws an icon to see
// which image is chosen. The string cases compare the text, the returned length and the byte just
// past the limit. The icon test starts the platform itself, because it needs a different number of
// colours each time.
struct StringCase {
  UINT id;
  int maxChars;
  const char* text;
  int length;
};

}  // namespace

using ResourcesTest = UserTest;

TEST_F(ResourcesTest, LoadStringCutsToTheBufferAndAlwaysEndsInANul) {
  // maxChars counts the closing NUL: 11 holds all ten letters of "Calculator", while 10 cuts it to
  // nine. String 3 does not exist and gives an empty text of length 0.
  const StringCase cases[] = {
      {1, 30, "Calculator", 10}, {1, 11, "Calculator", 10}, {1, 10, "Calculato", 9},
      {1, 2, "C", 1},            {1, 1, "", 0},             {2, 29, "caf\xE9", 4},
      {3, 30, "", 0},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " in " + std::to_string(c.maxChars));
    char buffer[32];
    // The fill shows any byte written too far. The largest maxChars is 30, so buffer[maxChars]
    // stays inside the 32 bytes.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(LoadString(instance, c.id, buffer, c.maxChars), c.length);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.maxChars], '#');   // nothing written past the buffer
  }
  char buffer[8];
  EXPECT_EQ(LoadString(HINSTANCE(), 1, buffer, 8), 0);
}

TEST_F(ResourcesTest, NamesMatchWithoutRegardToCaseAndNumbersMatchNumbers) {
  EXPECT_TRUE(LoadAccelerators(instance, "keys"));
  EXPECT_EQ(LoadAccelerators(instance, "KEYS"), LoadAccelerators(instance, "Keys"));
  EXPECT_FALSE(LoadAccelerators(instance, "key"));
  EXPECT_TRUE(LoadMenu(instance, MAKEINTRESOURCE(1)));
  EXPECT_FALSE(LoadMenu(instance, MAKEINTRESOURCE(2)));
  // The menu is stored under the number 1 with no name, so the text "1" does not find it.
  EXPECT_FALSE(LoadMenu(instance, "1"));
  EXPECT_TRUE(LoadIcon(instance, "App"));
  EXPECT_FALSE(LoadIcon(HINSTANCE(), "APP"));
  EXPECT_TRUE(LoadCursor(instance, MAKEINTRESOURCE(1)));
  HWND hwnd = makeWindow(true);
  // The window's menu came from its class, and loading the same resource again gives the same
  // handle.
  EXPECT_EQ(GetMenu(hwnd), LoadMenu(instance, MAKEINTRESOURCE(1)));
}

TEST_F(ResourcesTest, DrawIconPicksTheImageForTheScreenAndLeavesTransparentPixelsAlone) {
  for (int colours : {16, 2}) {
    SCOPED_TRACE(colours);
    PlatformStop();
    PlatformOptions options;
    options.numColours = colours;
    instance = PlatformStart(backend.table(), options);
    RegisterResources(&kTestResources);
    HWND hwnd = makeWindow(false);
    HDC hdc = GetDC(hwnd);
    ASSERT_TRUE(DrawIcon(hdc, 20, 30, LoadIcon(instance, "APP")));
    ReleaseDC(hwnd, hdc);
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, HICON(uint16_t(999))));
    BackendWindow w = native(hwnd);
    std::vector<uint32_t> shown;
    backend.setSource([&](BackendEvent*) {
      shown = backend.pixels(w);   // what was presented before the program waited
      return false;
    });
    runLoop();
    ASSERT_EQ(shown.size(), 200u * 100u);
    auto at = [&](int x, int y) { return shown[size_t(y) * 200 + size_t(x)]; };
    EXPECT_EQ(at(20 + 1, 30 + 1), at(5, 5));   // a transparent corner shows the background
    // Row 5, column 5 is 'c' (blue) in the colour image and '#' (black) in the monochrome one; row
    // 12, column 16 is 'b' (yellow) and '#'.
    EXPECT_EQ(at(20 + 5, 30 + 5), colours == 16 ? 0x0000FFu : 0x000000u);
    EXPECT_EQ(at(20 + 16, 30 + 12), colours == 16 ? 0xFFFF00u : 0x000000u);
  }
}
