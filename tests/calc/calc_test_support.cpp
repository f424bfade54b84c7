// Test support for tallix_calc: the key-name table of the sequences.
#include "calc_test_support.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// Turns a written key sequence into KeyCodes and feeds them to the calculator. Keys splits the
// text at white space and tries each word as a name in this table, then as a raw '#' code, then
// character by character. Press sends the codes through PressKey, while SetStack goes around the
// keys and writes the registers. The table is built on the first call and shared by later ones.
const std::map<std::string, std::vector<KeyCode>>& KeyNames() {
  static const std::map<std::string, std::vector<KeyCode>> names = {
      {"f", {100}},      {"RDN", {101}},         {"RUP", {100, 101}},  {"SWAP", {102}},
      {"BS", {103}},     {"RAN", {100, 103}},    {"ENTER", {104}},     {"+", {105}},
      {"SHL", {100, 105}}, {"SHR", {100, 106}},  {"CHS", {108}},       {"FACT", {109}},
      {"ABS", {100, 109}}, {"DEC", {110}},       {"INT", {100, 110}},  {"HEX", {111}},
      {"RND", {100, 111}}, {"BIN", {112}},       {"-", {114}},         {"AND", {100, 114}},
      {"OR", {100, 115}},  {"XOR", {100, 116}},  {"NOT", {100, 117}},  {"EXP", {118}},
      {"LN", {100, 118}},  {"10X", {119}},       {"LOG", {100, 119}},  {"YX", {120}},
      {"PCT", {100, 120}}, {"INV", {121}},       {"DPCT", {100, 121}}, {"EEX", {122}},
      {"PI", {100, 122}},  {"*", {123}},         {"FIX", {100, 123}},  {"SCI", {100, 124}},
      {"ENG", {100, 125}}, {"SQRT", {127}},      {"SQ", {100, 127}},   {"HYP", {128}},
      {"SIN", {129}},      {"ASIN", {100, 129}}, {"COS", {130}},       {"ACOS", {100, 130}},
      {"TAN", {131}},      {"ATAN", {100, 131}}, {"/", {132}},         {"DEG", {100, 132}},
      {"RAD", {100, 133}}, {"GRD", {100, 134}},
  };
  return names;
}

// Returns 0 for a character without a key, which Keys reports as a test failure. Case matters, and
// '-' is not covered: a negative number is typed with CHS.
KeyCode CharacterKey(char c) {
  switch (c) {
    case '0': return 106;
    case '1': return 115;
    case '2': return 116;
    case '3': return 117;
    case '4': return 124;
    case '5': return 125;
    case '6': return 126;
    case '7': return 133;
    case '8': return 134;
    case '9': return 135;
    case 'A': return 142;
    case 'B': return 143;
    case 'C': return 144;
    case 'D': return 151;
    case 'E': return 152;
    case 'F': return 153;
    case '.': return 107;
    default: return 0;
  }
}

}  // namespace

std::vector<KeyCode> Keys(const char* sequence) {
  std::vector<KeyCode> keys;
  std::istringstream words(sequence);
  std::string word;
  while (words >> word) {
    // Names win over characters: "DEC" is key 110, so those three hex digits have to be written
    // apart, as "D E C".
    auto named = KeyNames().find(word);
    if (named != KeyNames().end()) {
      keys.insert(keys.end(), named->second.begin(), named->second.end());
    } else if (word[0] == '#') {
      keys.push_back(static_cast<KeyCode>(std::atoi(word.c_str() + 1)));
    } else {
      for (char c : word) {
        KeyCode key = CharacterKey(c);
        // ADD_FAILURE does not leave the function, so the 0 is still added and Press will send it.
        if (key == 0) ADD_FAILURE() << "no key for \"" << word << "\" in \"" << sequence << "\"";
        keys.push_back(key);
      }
    }
  }
  return keys;
}

void Press(const char* sequence) {
  for (KeyCode key : Keys(sequence)) PressKey(key);
}

void SetStack(double x, double y, double z, double t) {
  // Only the registers change; without a Refresh, DisplayText still holds the earlier text.
  X = x;
  Y = y;
  Z = z;
  T = t;
}
