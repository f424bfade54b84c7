// The clipboard: Windows-1252 blocks on the program's side, UTF-8 on the desktop's, and text that always
// ends in a NUL within its block whatever the other program put there.
#include <cstring>

#include "user_test_support.h"

namespace {

struct IncomingCase {
  const char* name;
  std::string desktop;    // UTF-8 (or not) as another program left it
  std::string expected;   // what the program reads up to the NUL
};

HGLOBAL BlockWith(const std::string& bytes, DWORD size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  std::memcpy(GlobalLock(block), bytes.data(), std::min<size_t>(bytes.size(), size));
  GlobalUnlock(block);
  return block;
}

}  // namespace

using ClipboardTest = UserTest;

TEST_F(ClipboardTest, TextGoesOutAsUtf8UpToTheFirstNulWithinItsBlock) {
  HWND hwnd = makeWindow(false);
  ASSERT_TRUE(OpenClipboard(hwnd));
  EXPECT_FALSE(OpenClipboard(hwnd));   // open already
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = BlockWith(std::string("caf\xE9 \x80" "5\0ignored", 16), 20);
  EXPECT_EQ(HGLOBAL(SetClipboardData(CF_TEXT, first)), first);
  EXPECT_EQ(backend.clipboard(), std::optional<std::string>("caf\xC3\xA9 \xE2\x82\xAC" "5"));

  // A block with no NUL at all ends at its last byte; the first block now belongs to the clipboard,
  // which frees it when replaced.
  HGLOBAL second = BlockWith(std::string(8, 'x'), 8);
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(backend.clipboard(), std::optional<std::string>("xxxxxxxx"));
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(GlobalSize(second), 8u);
  EXPECT_FALSE(SetClipboardData(2, second));   // CF_TEXT only
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(SetClipboardData(CF_TEXT, BlockWith("y", 2)));   // only while open
}

TEST_F(ClipboardTest, TextComesInAsWindows1252AndAlwaysEndsInANulWithinItsBlock) {
  const IncomingCase cases[] = {
      {"ascii", "123.5", "123.5"},
      {"latin", "caf\xC3\xA9 \xE2\x82\xAC" "5", "caf\xE9 \x80" "5"},
      {"outside 1252", "\xE6\x97\xA5\xE6\x9C\xAC=\xF0\x9F\x98\x80", "?" "?=?"},
      // The minus sign of typeset text has no byte of its own: it reads as the hyphen-minus.
      {"minus sign", "\xE2\x88\x92" "5 \xE2\x88\x92\xE2\x80\x93", "-5 -\x96"},
      {"invalid bytes", "\xFF" "a\xC3", "?a?"},
      {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "?????"},
      {"embedded nul", std::string("12\0" "34", 5), "12"},
      {"empty", "", ""},
      {"long", std::string(100000, '7'), std::string(100000, '7')},
  };
  HWND hwnd = makeWindow(false);
  for (const IncomingCase& c : cases) {
    SCOPED_TRACE(c.name);
    backend.setClipboard(c.desktop);
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL block(GetClipboardData(CF_TEXT));
    ASSERT_TRUE(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(text, nullptr);
    size_t size = GlobalSize(block);
    size_t length = strnlen(text, size);
    EXPECT_LT(length, size);   // the NUL lies within the block
    EXPECT_EQ(std::string(text, length), c.expected);
    GlobalUnlock(block);
    CloseClipboard();
  }
}

// The block holds the text and its NUL; a text that no block could hold is not offered at all.
TEST_F(ClipboardTest, TextTooLongForAnyBlockIsNoData) {
  HWND hwnd = makeWindow(false);
  constexpr size_t kLargestBlock = 0x00FF0000;
  ASSERT_TRUE(OpenClipboard(hwnd));
  backend.setClipboard(std::string(kLargestBlock - 1, '1'));
  HGLOBAL block(GetClipboardData(CF_TEXT));
  ASSERT_TRUE(block);
  EXPECT_EQ(GlobalSize(block), kLargestBlock);
  backend.setClipboard(std::string(kLargestBlock, '1'));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, NoTextMeansNoData) {
  HWND hwnd = makeWindow(false);
  backend.setClipboard(std::nullopt);
  EXPECT_FALSE(GetClipboardData(CF_TEXT));   // not open
  ASSERT_TRUE(OpenClipboard(hwnd));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));
  backend.setClipboard("1");
  EXPECT_FALSE(GetClipboardData(2));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(GetClipboardData(CF_TEXT));   // emptied by this program
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  // Emptied and closed with nothing put there: the desktop holds no text either, not an empty one.
  EXPECT_EQ(backend.clipboard(), std::nullopt);
  ASSERT_TRUE(OpenClipboard(hwnd));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));
  CloseClipboard();
}
