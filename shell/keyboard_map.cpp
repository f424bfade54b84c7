// The keyboard map: every character that presses a key, with the key's normal label. Letters that the
// hexadecimal digits do not take are the initials of the functions; capitals are the hex digits, so that
// 'E' is the digit and Enter (or '=') is ENTER.
#include "shell/keyboard.h"

namespace {

struct TypedKey {
  char character;
  KeyCode key;   // 100 + 9 * row + column
};

constexpr TypedKey Map[] = {
    {'0', 106}, {'1', 115}, {'2', 116}, {'3', 117}, {'4', 124},
    {'5', 125}, {'6', 126}, {'7', 133}, {'8', 134}, {'9', 135},
    {'A', 142}, {'B', 143}, {'C', 144}, {'D', 151}, {'E', 152}, {'F', 153},
    {'.', 107}, {',', 107},    // the point, also where the desktop's decimal separator is a comma
    {'\r', 104}, {'=', 104},   // ENTER
    {'+', 105}, {'-', 114}, {'*', 123}, {'/', 132},
    {'\b', 103},               // ←
    {'e', 122},                // EEX
    {'n', 108},                // CHS
    {'f', 100},                // the f prefix
    {'h', 128},                // HYP
    {'s', 129}, {'c', 130}, {'t', 131},   // SIN COS TAN
    {'q', 127},                // √x
    {'r', 101},                // R↓
    {'x', 102},                // x↔y
    {'!', 109},                // x!
    {'^', 120},                // y↑x
};

}  // namespace

KeyCode KeyForCharacter(char ch) {
  for (const TypedKey& entry : Map) {
    if (entry.character == ch) return entry.key;
  }
  return 0;
}
