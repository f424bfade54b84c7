// The driver's text conversions: Windows-1252 to UTF-8 for the program's texts, and JSON quoting.
#include <gtest/gtest.h>

#include <utility>

#include "json_text.h"
#include "platform.h"

namespace {

TEST(JsonText, ProgramTextsReachTheLineAsUtf8) {
  EXPECT_EQ(PlatformTextToUtf8("12.5"), "12.5");
  EXPECT_EQ(PlatformTextToUtf8("\x80"), "\xE2\x82\xAC");        // euro sign, from the 0x80 block
  EXPECT_EQ(PlatformTextToUtf8("\x9F"), "\xC5\xB8");            // Y with diaeresis
  EXPECT_EQ(PlatformTextToUtf8("\xA0\xE9\xFF"), "\xC2\xA0\xC3\xA9\xC3\xBF");  // Latin-1 range
  EXPECT_EQ(PlatformTextToUtf8("\x81"), "\xC2\x81");            // undefined: the C1 control of that value
}

TEST(JsonText, QuotesAndEscapes) {
  EXPECT_EQ(JsonString(""), "\"\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\t\x01"), "\"\\n\\t\\u0001\"");
  EXPECT_EQ(JsonString("\xC3\xA9"), "\"\xC3\xA9\"");
}

// Whatever another program left on the clipboard, the line stays UTF-8: one U+FFFD per bad byte.
TEST(JsonText, InvalidUtf8BecomesReplacementCharacters) {
#define FFFD "\xEF\xBF\xBD"
  const std::pair<std::string, std::string> cases[] = {
      {"\xFF" "a\xC3", "\"" FFFD "a" FFFD "\""},                // stray byte, cut sequence
      {"\xC0\xAF", "\"" FFFD FFFD "\""},                        // overlong '/'
      {"\xED\xA0\x80", "\"" FFFD FFFD FFFD "\""},              // a surrogate
      {"\xF4\x90\x80\x80", "\"" FFFD FFFD FFFD FFFD "\""},    // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},           // a well-formed 4-byte character stays
  };
#undef FFFD
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

}  // namespace
