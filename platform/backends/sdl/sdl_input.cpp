// SDL keys and modifiers to the platform's virtual keys, the choice of the integer scale, and the cut of
// clipboard text.
#include "sdl_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backend.h"

namespace {

// Virtual-key codes as backend.h defines them (the values of the 16-bit platform's VK_* constants); the
// backend does not see win16.h, so the few it produces are named here.
enum : uint16_t {
  VkBack = 0x08, VkTab = 0x09, VkClear = 0x0C, VkReturn = 0x0D,
  VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkPause = 0x13, VkCapital = 0x14,
  VkEscape = 0x1B, VkSpace = 0x20, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24,
  VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D, VkDelete = 0x2E,
  VkNumpad0 = 0x60, VkMultiply = 0x6A, VkAdd = 0x6B, VkSubtract = 0x6D, VkDecimal = 0x6E,
  VkDivide = 0x6F, VkF1 = 0x70,
  VkOem1 = 0xBA, VkOemPlus = 0xBB, VkOemComma = 0xBC, VkOemMinus = 0xBD, VkOemPeriod = 0xBE,
  VkOem2 = 0xBF, VkOem3 = 0xC0, VkOem4 = 0xDB, VkOem5 = 0xDC, VkOem6 = 0xDD, VkOem7 = 0xDE,
  VkOem8 = 0xDF,
};

// The keypad's digit keys double as cursor keys while num lock is off, as on the PC keyboard the
// program was made for: Shift+Insert works from the keypad's 0 too.
uint16_t KeypadKey(SDL_Keycode sym, bool numLock) {
  static constexpr uint16_t cursorKeys[10] = {VkInsert, VkEnd,   VkDown, VkNext,  VkLeft,
                                              VkClear,  VkRight, VkHome, VkUp,    VkPrior};
  int digit = -1;
  if (sym == SDLK_KP_0) digit = 0;
  else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) digit = 1 + int(sym - SDLK_KP_1);
  if (digit >= 0) return numLock ? uint16_t(VkNumpad0 + digit) : cursorKeys[digit];
  switch (sym) {
    case SDLK_KP_PERIOD: return numLock ? VkDecimal : VkDelete;
    case SDLK_KP_ENTER: return VkReturn;
    case SDLK_KP_PLUS: return VkAdd;
    case SDLK_KP_MINUS: return VkSubtract;
    case SDLK_KP_MULTIPLY: return VkMultiply;
    case SDLK_KP_DIVIDE: return VkDivide;
    default: return 0;
  }
}

}  // namespace

uint16_t SdlVirtualKey(SDL_Keycode sym, uint16_t mod) {
  if (sym >= SDLK_a && sym <= SDLK_z) return uint16_t('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return uint16_t('0' + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return uint16_t(VkF1 + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_BACKSPACE: return VkBack;
    case SDLK_TAB: return VkTab;
    case SDLK_RETURN: return VkReturn;
    case SDLK_ESCAPE: return VkEscape;
    case SDLK_SPACE: return VkSpace;
    case SDLK_PAGEUP: return VkPrior;
    case SDLK_PAGEDOWN: return VkNext;
    case SDLK_END: return VkEnd;
    case SDLK_HOME: return VkHome;
    case SDLK_LEFT: return VkLeft;
    case SDLK_UP: return VkUp;
    case SDLK_RIGHT: return VkRight;
    case SDLK_DOWN: return VkDown;
    case SDLK_INSERT: return VkInsert;
    case SDLK_DELETE: return VkDelete;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VkShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return VkControl;
    case SDLK_LALT: case SDLK_RALT: return VkMenu;
    case SDLK_PAUSE: return VkPause;
    case SDLK_CAPSLOCK: return VkCapital;
    case SDLK_SEMICOLON: return VkOem1;
    case SDLK_EQUALS: return VkOemPlus;
    case SDLK_COMMA: return VkOemComma;
    case SDLK_MINUS: return VkOemMinus;
    case SDLK_PERIOD: return VkOemPeriod;
    case SDLK_SLASH: return VkOem2;
    case SDLK_BACKQUOTE: return VkOem3;
    case SDLK_LEFTBRACKET: return VkOem4;
    case SDLK_BACKSLASH: return VkOem5;
    case SDLK_RIGHTBRACKET: return VkOem6;
    case SDLK_QUOTE: return VkOem7;
    default:
      if (uint16_t key = KeypadKey(sym, (mod & KMOD_NUM) != 0)) return key;
      // SDL names a key of another layout by the character it stands for.
      return (sym & SDLK_SCANCODE_MASK) == 0 && sym > 0x20 && sym != 0x7F ? VkOem8 : 0;
  }
}

char32_t FirstUtf8Character(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  if (p == nullptr || p[0] == 0) return 0;
  if (p[0] < 0x80) return p[0];
  int length = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0) return 0;
  char32_t code = p[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code;
}

uint16_t SdlModifiers(uint16_t mod) {
  uint16_t bits = 0;
  if (mod & KMOD_SHIFT) bits |= BackendShift;
  if (mod & KMOD_CTRL) bits |= BackendCtrl;
  if (mod & KMOD_ALT) bits |= BackendAlt;
  return bits;
}

int ChooseSdlScale(const char* setting, float dpi, bool* ignored) {
  *ignored = false;
  if (setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    long n = std::strtol(setting, &end, 10);
    if (*end == '\0' && n >= 1 && n <= MaxSdlScale) return int(n);
    *ignored = true;
  }
  if (!(dpi > 0)) return 1;
  // Bounded before rounding: lround of a value past a long's range (a density of 1e21, or infinity) has
  // no defined result.
  const float steps = std::min(dpi / 96.0f, float(MaxSdlScale));
  return std::max(int(std::lround(steps)), 1);
}

int FitSdlScale(int scale, int width, int height, int usableWidth, int usableHeight) {
  while (scale > 1 && (long(width) * scale > usableWidth || long(height) * scale > usableHeight)) --scale;
  return scale < 1 ? 1 : scale;
}

float XftDpi(const char* text) {
  static constexpr char name[] = "Xft.dpi:";
  for (const char* line = text; line != nullptr && *line != '\0';) {
    if (std::strncmp(line, name, sizeof name - 1) == 0) {
      char* end = nullptr;
      float dpi = std::strtof(line + sizeof name - 1, &end);   // skips the blanks after the colon
      return end != line + sizeof name - 1 && dpi > 0 ? dpi : 0;
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return 0;
}

size_t Utf8Prefix(const std::string& utf8, size_t limit) {
  if (utf8.size() <= limit) return utf8.size();
  size_t n = limit;
  // Back to the first byte of the character the limit falls in (continuation bytes are 10xxxxxx).
  while (n > 0 && (uint8_t(utf8[n]) & 0xC0) == 0x80) --n;
  return n;
}
