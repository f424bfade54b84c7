// JSON quoting for the driver's state and clipboard lines.
#include "json_text.h"

#include <cstdint>
#include <cstdio>

#include "platform.h"

std::string JsonString(std::string_view text) {
  // JSON text must be UTF-8; the clipboard may hold anything another program put there.
  std::string utf8 = PlatformValidUtf8(text);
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
