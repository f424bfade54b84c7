// Tests of the entry line: typing in the three bases, the length limit, sign change, backspace and the
// digit prompt.
#include <cstring>
#include <limits>
#include <string>

#include "calc_test_support.h"

namespace {

struct EntryCase {
  const char* keys;
  const char* text;
  double x;
  int16_t active;
};

void RunEntryCases(int16_t base, const EntryCase* begin, const EntryCase* end) {
  for (const EntryCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->keys);
    ResetMachine();
    Press(base == 16 ? "HEX" : base == 2 ? "BIN" : "DEC");
    Press(c->keys);
    EXPECT_STREQ(DisplayText, c->text);
    EXPECT_EQ(X, c->x);
    EXPECT_EQ(EntryActive, c->active);
  }
}

TEST_F(CalcTest, DecimalEntry) {
  const EntryCase cases[] = {
      {"123", "123", 123, 1},
      {"123456789012", "123456789012", 123456789012.0, 1},
      {"1234567890123", "123456789012", 123456789012.0, 1},  // the thirteenth digit is dropped
      {"123456789012 .", "123456789012.", 123456789012.0, 1},
      {"123456789012 . 3", "123456789012.", 123456789012.0, 1},
      {"123456789012 CHS", "-123456789012", -123456789012.0, 1},
      {"123456789012 CHS 3", "-123456789012", -123456789012.0, 1},
      {"1234567890 . 12", "1234567890.12", 1234567890.12, 1},
      {". 5", ".5", 0.5, 1},
      {". 5 CHS", "-.5", -0.5, 1},
      {"0 . 5 CHS", "0.5", 0.5, 1},
      {"007 CHS", "007", 7, 1},
      {"1.5 EEX 3", "1.5E3", 1500, 1},
      {"1.5 EEX 3 CHS", "1.5E-3", 0.0015, 1},
      {"1.5 EEX 3 CHS CHS", "1.5E3", 1500, 1},
      {"1 EEX CHS", "1E-", 1, 1},
      {"1.5 EEX CHS", "1.5E-", 1.5, 1},
      {"1 EEX 0 5 CHS", "1E05", 100000, 1},
      {"1 EEX 5 EEX 2", "1E52", 1e52, 1},  // the second EEX is refused
      {"EEX", "0.0000", 0, 0},             // no entry to put it in
      {"CHS", "0.0000", -0.0, 0},          // CHS outside an entry negates X
      {"5 CHS BS", "-", 0, 1},
      {"5 CHS BS CHS", "", 0, 1},
      {". .", ".", 0, 1},
      {"1 EEX 5 .", "1E5.", 100000, 1},
      {"1 EEX 4 0 0", "1E400", std::numeric_limits<double>::infinity(), 1},
      {"12 BS", "1", 1, 1},
      {"12 BS BS", "0.0000", 0, 0},
      {"1 EEX 5 CHS 1234567890", "1E-512345678", 0, 1},
  };
  RunEntryCases(10, std::begin(cases), std::end(cases));
}

TEST_F(CalcTest, EexOnALoneMinusIsRefused) {
  Press("5 CHS BS");
  EXPECT_STREQ(DisplayText, "-");
  Press("EEX");
  EXPECT_STREQ(DisplayText, "-");
  Press("BS");
  EXPECT_EQ(EntryActive, 0);
  EXPECT_STREQ(DisplayText, "0.0000");
}

TEST_F(CalcTest, HexadecimalAndBinaryEntry) {
  const EntryCase hex[] = {
      {"FFFF", "FFFF", 65535, 1},   {"FFFFF", "FFFF", 65535, 1}, {"1F CHS", "-1F", -31, 1},
      {"1E CHS", "-1E", -30, 1},    {"1 EEX", "1", 1, 1},     {"0A CHS", "0A", 10, 1},
      {"1F.8", "1F.8", 31, 1},      {"ABCD . EF", "ABCD.", 43981, 1},
  };
  RunEntryCases(16, std::begin(hex), std::end(hex));
  const EntryCase binary[] = {
      {"101", "101", 5, 1},
      {"2 9 A F", "0000000000000000", 0, 0},  // refused: no entry starts
      {"1111111111111111 1", "1111111111111111", 65535, 1},
      {"0101 CHS", "0101", 5, 1},
      {"1 2 1", "11", 3, 1},
  };
  RunEntryCases(2, std::begin(binary), std::end(binary));
}

TEST_F(CalcTest, EntryStartLiftsOnceAndRefusedCharactersDoNot) {
  SetStack(1, 2, 3, 4);
  Press("BIN 2 HEX");
  EXPECT_EQ(Y, 2);  // the refused 2 moved nothing
  Press("F F");
  EXPECT_EQ(X, 255);
  EXPECT_EQ(Y, 1);
  EXPECT_EQ(Z, 2);
  EXPECT_EQ(T, 3);
}

TEST_F(CalcTest, DigitPromptTakesTheNextDecimalDigit) {
  struct Case {
    const char* keys;
    int16_t digits, prompt;
    const char* text;
    int16_t active;
  } cases[] = {
      {"FIX 3", 3, 0, "0.000", 0},
      {"SCI 7 ENG 0", 0, 0, "0.E+000", 0},
      {"FIX . 3", 3, 0, "0.000000000", 1},
      {"FIX . 3 5", 3, 0, "0.0000000005", 1},
      {"BIN SCI 5", 4, 1, "0000000000000000", 0},
      {"BIN SCI 5 1", 1, 0, "0000000000000000", 0},
      // Only 0 to 9 answer: hex digits and the exponent request leave the prompt pending.
      {"HEX FIX A", 4, 1, "0000", 0},
      {"HEX FIX A 7", 7, 0, "0000", 0},
      {"FIX . EEX", 4, 1, ".", 1},
      {"FIX . EEX 2", 2, 0, "0.000000000", 1},
      {"FIX + RDN 6", 6, 0, "0.000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMachine();
    Press(c.keys);
    EXPECT_EQ(DisplayDigits, c.digits);
    EXPECT_EQ(DigitPrompt, c.prompt);
    EXPECT_STREQ(DisplayText, c.text);
    EXPECT_EQ(EntryActive, c.active);
  }
  // The answering digit moves nothing.
  ResetMachine();
  SetStack(1, 2, 3, 4);
  Press("FIX 3");
  EXPECT_EQ(X, 1);
  EXPECT_EQ(T, 4);
}

TEST_F(CalcTest, LongEntryTextsStayWithinTheirLimits) {
  // Only the entry-active form can put a long text into an open entry; typing then keeps to L + 2.
  std::strcpy(DisplayText, "123456789012345678901234567890");
  EntryActive = 1;
  EnterChar('5');
  EXPECT_STREQ(DisplayText, "12345678901234");  // cut to L + 2 = 14
  std::strcpy(DisplayText, "1234567890123.");
  EnterChar('5');  // n = L + 1: still appended
  EXPECT_STREQ(DisplayText, "1234567890123.5");
  EnterChar('6');  // n = L + 2: dropped
  EXPECT_STREQ(DisplayText, "1234567890123.5");

  // A 59-character text has no room for a sign or a point.
  std::string full(59, '1');
  std::strcpy(DisplayText, full.c_str());
  ParseEntry();
  double before = X;
  ChangeEntrySign();
  EXPECT_EQ(std::string(DisplayText), full);
  EXPECT_EQ(X, before);
  EnterChar('.');
  EXPECT_EQ(std::strlen(DisplayText), 59u);
  full[0] = '-';
  std::strcpy(DisplayText, full.c_str());
  ChangeEntrySign();  // removing a sign always fits
  EXPECT_EQ(std::string(DisplayText), full.substr(1));
}

TEST_F(CalcTest, PrimitivesOfTheEntryLine) {
  std::strcpy(DisplayText, "12");
  EntryActive = 1;
  ClearEntry();
  EXPECT_EQ(EntryActive, 0);
  EXPECT_STREQ(DisplayText, "");
  EnterChar('?');  // not a key character
  EXPECT_EQ(EntryActive, 0);
  EnterChar('X');
  EXPECT_EQ(EntryActive, 0);
}

}  // namespace
