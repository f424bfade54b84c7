// The platform's two 8-bit character sets and their exchange with the desktop's UTF-8: Windows-1252 for
// the program's own text (system font, window titles, clipboard) and code page 437 (with its graphic
// characters below 0x20) for the OEM fixed font. The embedded font files are encoded in Unicode.
#include "codepage.h"

namespace codepage {

char32_t Windows1252ToUnicode(unsigned char byte) {
  // 0x80..0x9F are the only bytes that differ from Latin-1. The five bytes the code page leaves undefined
  // keep the C1 control code of the same value, so every byte survives a round trip through UTF-8 (and
  // draws the font's default glyph).
  static constexpr char32_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char32_t(byte);
}

char32_t CodePage437ToUnicode(unsigned char byte) {
  static constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,   // 0x00 draws blank
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  static constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };
  if (byte < 0x20) return low[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte >= 0x80) return high[byte - 0x80];
  return char32_t(byte);
}

namespace {

char ToWindows1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return char(code);
  // U+2212 MINUS SIGN, common in typeset numbers on web pages, has no byte here; the hyphen-minus is what
  // a number reader understands by it.
  if (code == 0x2212) return '-';
  for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
    if (Windows1252ToUnicode(static_cast<unsigned char>(byte)) == code) return char(byte);
  }
  return '?';
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

// Decodes one character at text[i]; returns its length in bytes, 0 when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* code) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length;
  char32_t value, minimum;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

}  // namespace

bool UnicodeToWindows1252(char32_t code, unsigned char* byte) {
  char c = ToWindows1252(code);
  if (c == '?' && code != U'?') return false;
  *byte = static_cast<unsigned char>(c);
  return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Windows1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string CodePage437ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) AppendUtf8(out, CodePage437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// Calls character(code, bytes) for each well-formed character of the UTF-8 text and badByte() for each
// byte that starts none.
template <class Character, class BadByte>
void WalkUtf8(std::string_view utf8, Character character, BadByte badByte) {
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    size_t length = DecodeUtf8(utf8, i, &code);
    if (length == 0) {
      badByte();
      ++i;
    } else {
      character(code, utf8.substr(i, length));
      i += length;
    }
  }
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // One '?' per byte that starts no well-formed character.
  WalkUtf8(utf8, [&](char32_t code, std::string_view) { out += ToWindows1252(code); }, [&] { out += '?'; });
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  WalkUtf8(text, [&](char32_t, std::string_view bytes) { out.append(bytes); }, [&] { AppendUtf8(out, 0xFFFD); });
  return out;
}

}  // namespace codepage
