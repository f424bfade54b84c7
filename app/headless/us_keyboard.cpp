// The US layout: letters, digits, space and the eleven punctuation keys with their two characters each.
#include "us_keyboard.h"

#include "headless.h"
#include "win16.h"

namespace {

// One constant table of keys serves three lookups: name to key, character to key, and key with
// modifiers back to a character. Letters stay out of the table because their key codes are the
// capitals' ASCII codes, so each lookup computes them. Nothing is changed by a call, so the order
// of calls is free; '+' becomes 0xBB with Shift, and that pair becomes '+' again.
struct PrintingKey {
  uint16_t key;
  char plain, shifted;
  const char* plainName;
  // Null where Shift gives no second name, as for space; test it before comparing.
  const char* shiftedName;
};

// The virtual-key codes of the punctuation keys, as the desktop backend reports them.
constexpr PrintingKey Printing[] = {
    {'1', '1', '!', "1", "exclam"},           {'2', '2', '@', "2", "at"},
    {'3', '3', '#', "3", "numbersign"},       {'4', '4', '$', "4", "dollar"},
    {'5', '5', '%', "5", "percent"},          {'6', '6', '^', "6", "asciicircum"},
    {'7', '7', '&', "7", "ampersand"},        {'8', '8', '*', "8", "asterisk"},
    {'9', '9', '(', "9", "parenleft"},        {'0', '0', ')', "0", "parenright"},
    {0xBD, '-', '_', "minus", "underscore"},  {0xBB, '=', '+', "equal", "plus"},
    {0xDB, '[', '{', "bracketleft", "braceleft"}, {0xDD, ']', '}', "bracketright", "braceright"},
    {0xDC, '\\', '|', "backslash", "bar"},    {0xBA, ';', ':', "semicolon", "colon"},
    {0xDE, '\'', '"', "apostrophe", "quotedbl"}, {0xC0, '`', '~', "grave", "asciitilde"},
    {0xBC, ',', '<', "comma", "less"},        {0xBE, '.', '>', "period", "greater"},
    {0xBF, '/', '?', "slash", "question"},    {VK_SPACE, ' ', ' ', "space", nullptr},
};

}  // namespace

std::optional<KeyStroke> KeyNamed(const std::string& name) {
  static const struct {
    const char* name;
    uint16_t key;
  } named[] = {
      {"insert", VK_INSERT}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},
      {"up", VK_UP},         {"down", VK_DOWN},    {"left", VK_LEFT},     {"right", VK_RIGHT},
      {"f10", VK_F10},       {"backspace", VK_BACK},
  };
  for (const auto& entry : named) {
    if (name == entry.name) return KeyStroke{entry.key, false};
  }
  // The length test keeps an empty name and longer ones such as "slash" out; "a" gives 0x41
  // without Shift, while "A" matches nothing and ends as nullopt.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return KeyStroke{uint16_t(name[0] - 'a' + 'A'), false};
  for (const PrintingKey& entry : Printing) {
    if (name == entry.plainName) return KeyStroke{entry.key, false};
    if (entry.shiftedName != nullptr && name == entry.shiftedName) return KeyStroke{entry.key, true};
  }
  return std::nullopt;
}

std::optional<KeyStroke> KeyTyping(char ch) {
  if (ch >= 'a' && ch <= 'z') return KeyStroke{uint16_t(ch - 'a' + 'A'), false};
  if (ch >= 'A' && ch <= 'Z') return KeyStroke{uint16_t(ch), true};
  for (const PrintingKey& entry : Printing) {
    // The plain character goes first, so a space, which is the same in both columns, is typed
    // without Shift.
    if (ch == entry.plain) return KeyStroke{entry.key, false};
    if (ch == entry.shifted) return KeyStroke{entry.key, true};
  }
  return std::nullopt;
}

char32_t CharacterOf(uint16_t key, uint16_t modifiers) {
  if (modifiers & (BackendCtrl | BackendAlt)) return 0;
  bool shift = (modifiers & BackendShift) != 0;
  // Shift alone decides the case: 0x41 gives 'A' with it and 'a' without.
  if (key >= 'A' && key <= 'Z') return char32_t(shift ? key : key - 'A' + 'a');
  for (const PrintingKey& entry : Printing) {
    if (key == entry.key) return char32_t(shift ? entry.shifted : entry.plain);
  }
  return 0;
}
