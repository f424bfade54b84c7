// The kept state's text form, and its parsing, which trusts nothing in the text.
#include "state/state_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The trailing blank belongs to the word, so the version digits start right after it. sizeof also
// counts the closing NUL, hence the "- 1" (13 characters) where the length is needed.
constexpr char VersionWord[] = "tallix-state ";

// Writes the bit pattern instead of a decimal form, so nothing is rounded: 1.0 becomes
// 3ff0000000000000.
std::string Hex(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// Inverse of Hex, though it also takes capital digits. Every 16-digit pattern is some double, so
// the registers need no range check afterwards.
std::optional<double> FromHex(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  uint64_t bits = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    // The first digit ends up in the highest four bits; with exactly 16 digits none is shifted
    // out.
    bits = bits << 4 | uint64_t(digit);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A small decimal number as this file writes them: one to four digits, nothing else.
std::optional<int> SmallNumber(std::string_view text) {
  // Four digits keep the value at 9999 or less, so neither the int here nor the later int16_t
  // conversion can overflow. Leading zeros pass: "0010" is 10.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// ParseKeptState expects each name at a fixed line, so the order here and there must change
// together. Values are not checked here: a mode out of range is written as it is and refused on
// reading.
std::string FormatKeptState(const KeptState& s) {
  std::string text = VersionWord + std::to_string(KeptStateVersion) + "\n";
  text += "X " + Hex(s.x) + "\n";
  text += "Y " + Hex(s.y) + "\n";
  text += "Z " + Hex(s.z) + "\n";
  text += "T " + Hex(s.t) + "\n";
  text += "AngleMode " + std::to_string(s.angleMode) + "\n";
  text += "NumberBase " + std::to_string(s.numberBase) + "\n";
  text += "DisplayMode " + std::to_string(s.displayMode) + "\n";
  text += "DisplayDigits " + std::to_string(s.displayDigits) + "\n";
  return text;
}

// The first fault ends the parse with *why set; a state is returned only after every line has
// passed, so no caller sees a half-filled one.
std::optional<KeptState> ParseKeptState(std::string_view text, std::string* why) {
  if (text.empty()) {
    *why = "the file is empty";
    return std::nullopt;
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The views point into text and copy nothing. As text is not empty, at least one line exists
  // afterwards, which makes lines[0] valid.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      *why = "line " + std::to_string(lines.size() + 1) + " is cut off";
      return std::nullopt;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  std::string_view version = lines[0];
  // On a line shorter than the word, substr gives what there is and the comparison fails.
  if (version.substr(0, sizeof VersionWord - 1) != VersionWord) {
    *why = "it is not a Tallix state file";
    return std::nullopt;
  }
  std::optional<int> number = SmallNumber(version.substr(sizeof VersionWord - 1));
  if (!number) {
    *why = "line 1: the version is not a number";
    return std::nullopt;
  }
  // Tested before the fields, so another format is reported as such and not as a bad field.
  if (*number != KeptStateVersion) {
    *why = *number > KeptStateVersion ? "it was written by a later version of Tallix (format " +
                                            std::to_string(*number) + ")"
                                      : "format " + std::to_string(*number) + " is not known";
    return std::nullopt;
  }

  KeptState state;
  double* registers[] = {&state.x, &state.y, &state.z, &state.t};
  const char* registerNames[] = {"X", "Y", "Z", "T"};
  // range is only the wording for the message; it must be kept in step with allowed.
  struct Small {
    const char* name;
    int16_t* value;
    bool (*allowed)(int);
    const char* range;
  } smalls[] = {
      {"AngleMode", &state.angleMode, [](int v) { return v >= 0 && v <= 2; }, "0, 1 or 2"},
      {"NumberBase", &state.numberBase, [](int v) { return v == 2 || v == 10 || v == 16; }, "2, 10 or 16"},
      {"DisplayMode", &state.displayMode, [](int v) { return v >= 0 && v <= 2; }, "0, 1 or 2"},
      {"DisplayDigits", &state.displayDigits, [](int v) { return v >= 0 && v <= 9; }, "0 to 9"},
  };
  constexpr size_t fieldCount = 8;

  // Splits "NAME VALUE" and checks the name; the value is what follows the one blank.
  auto field = [&](size_t index, const char* name, std::string_view* value) {
    std::string where = "line " + std::to_string(index + 1) + ": ";
    if (index >= lines.size()) {
      *why = "the file ends before " + std::string(name);
      return false;
    }
    std::string_view line = lines[index];
    size_t length = std::strlen(name);
    // The length test comes first because line[length] must exist: a bare "X" is refused here.
    if (line.size() <= length || line.substr(0, length) != name || line[length] != ' ') {
      *why = where + "expected " + name;
      return false;
    }
    *value = line.substr(length + 1);
    return true;
  };

  for (size_t i = 0; i < 4; ++i) {
    std::string_view value;
    if (!field(1 + i, registerNames[i], &value)) return std::nullopt;
    std::optional<double> bits = FromHex(value);
    if (!bits) {
      *why = "line " + std::to_string(2 + i) + ": " + registerNames[i] + " is not 16 hexadecimal digits";
      return std::nullopt;
    }
    *registers[i] = *bits;
  }
  for (size_t i = 0; i < 4; ++i) {
    std::string_view value;
    if (!field(5 + i, smalls[i].name, &value)) return std::nullopt;
    std::optional<int> number = SmallNumber(value);
    if (!number || !smalls[i].allowed(*number)) {
      *why = "line " + std::to_string(6 + i) + ": " + smalls[i].name + " is not " + smalls[i].range;
      return std::nullopt;
    }
    *smalls[i].value = int16_t(*number);
  }
  // Nine lines are the whole text; a tenth is refused even when empty.
  if (lines.size() > fieldCount + 1) {
    *why = "line " + std::to_string(fieldCount + 2) + ": more than a Tallix state";
    return std::nullopt;
  }
  return state;
}
