// The driver's text conversions: Windows-1252 to UTF-8 for the program's texts, and JSON quoting.
#include <gtest/gtest.h>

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

}  // namespace
