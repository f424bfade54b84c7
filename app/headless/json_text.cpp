// JSON quoting and the Windows-1252 conversion used by the driver's state and clipboard lines.
#include "json_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the upper half equals Latin-1. 0 marks an undefined byte.
constexpr char16_t Upper1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes one, two or three bytes, which covers code points up to U+FFFF and so each value of the
// char16_t table. 0x20AC becomes E2 82 AC: its top 4 bits go in the lead byte, then two groups of
// 6.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t byte = uint8_t(ch);
    char32_t c = byte;
    // Bytes outside the table's range, and those marked 0 in it, keep their own value as the code
    // point: 0x80 becomes U+20AC, but 0x81 stays U+0081.
    if (byte >= 0x80 && byte <= 0x9F && Upper1252[byte - 0x80] != 0) c = Upper1252[byte - 0x80];
    AppendUtf8(out, c);
  }
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (uint8_t(ch) < 0x20 || ch == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(uint8_t(ch)));
          out += escape;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}
