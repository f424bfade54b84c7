// The entry line: EnterChar, ChangeEntrySign, Backspace and ClearEntry edit the typed number, which lives
// in DisplayText itself; ParseEntry (parse_entry.cpp) keeps X equal to its value after every edit.
#include <tallix/calc.h>

#include <cstring>

namespace {

constexpr size_t kMaxText = DisplayTextSize - 1;

bool TextContains(char c) { return std::strchr(DisplayText, c) != nullptr; }

// Whether ch may be typed now. Only the characters the keys produce are known at all.
bool AcceptChar(char ch) {
  if (ch == 'X') return EntryActive != 0 && !TextContains('E') && std::strcmp(DisplayText, "-") != 0;
  bool known = ch == '.' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
  if (!known) return false;
  if (ch > '1' && NumberBase == 2) return false;
  if (ch <= '9') return true;
  return NumberBase != 10;
}

// The length limit L: the base's allowance, plus one each for a leading '-' and a point.
size_t LengthLimit() {
  size_t allowance = NumberBase == 16 ? 4 : NumberBase == 2 ? 16 : 12;
  if (DisplayText[0] == '-') ++allowance;
  if (TextContains('.')) ++allowance;
  return allowance;
}

// Appends within L; a text that already runs past L (an inserted exponent sign, or the entry-active
// display form taken over as entry text) is never made longer than L + 2.
void AppendChar(char ch) {
  size_t limit = LengthLimit();
  size_t n = std::strlen(DisplayText);
  if (n == limit) return;
  if (n + 1 <= limit + 2) {
    DisplayText[n] = ch;
    DisplayText[n + 1] = '\0';
  } else {
    DisplayText[limit + 2] = '\0';
  }
}

void AddToEntry(char ch) {
  if (ch == '.') {
    // The point needs no room of its own in L, but it must still fit the buffer.
    size_t n = std::strlen(DisplayText);
    if (!TextContains('.') && n < kMaxText) {
      DisplayText[n] = '.';
      DisplayText[n + 1] = '\0';
    }
  } else {
    AppendChar(ch == 'X' ? 'E' : ch);
  }
  ParseEntry();
}

void RemoveAt(char* where) { std::memmove(where, where + 1, std::strlen(where + 1) + 1); }

// Inserts '-' at where; false when the buffer is full.
bool InsertMinusAt(char* where) {
  if (std::strlen(DisplayText) >= kMaxText) return false;
  std::memmove(where + 1, where, std::strlen(where) + 1);
  *where = '-';
  return true;
}

}  // namespace

void EnterChar(char ch) {
  if (!AcceptChar(ch)) return;
  if (DigitPrompt && ch != '.') {
    // Only a decimal digit answers the prompt, so DisplayDigits stays 0 to 9; a hex digit or the
    // exponent request leaves it pending.
    if (ch < '0' || ch > '9') return;
    DisplayDigits = static_cast<int16_t>(ch - '0');
    Refresh();
    DigitPrompt = 0;
    return;
  }
  if (!EntryActive) {
    ClearEntry();
    EntryActive = 1;
    Lift(0.0);
  }
  AddToEntry(ch);
}

void ChangeEntrySign() {
  char* mark = NumberBase == 10 ? std::strchr(DisplayText, 'E') : nullptr;
  // A '0' in front cannot carry a sign: "0.5" and "1E05" stay as they are.
  char* signPlace = mark ? mark + 1 : DisplayText;
  if (*signPlace == '-') {
    RemoveAt(signPlace);
  } else if (*signPlace != '0') {
    if (!InsertMinusAt(signPlace)) return;
  }
  ParseEntry();
}

void Backspace() {
  size_t n = std::strlen(DisplayText);
  if (n > 0) DisplayText[n - 1] = '\0';
  if (DisplayText[0] == '\0') {
    EntryActive = 0;
    X = 0.0;
    Refresh();
  } else {
    ParseEntry();
  }
}

void ClearEntry() {
  EntryActive = 0;
  DisplayText[0] = '\0';
}
