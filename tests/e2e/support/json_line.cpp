// A small reader for the flat JSON objects the driver prints; strict enough to catch malformed output.
#include "support/json_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace {

// Parses one line holding a flat JSON object: ParseJsonLine walks the members and Reader supplies
// the tokens, both moving the shared position `at`. An error clears ok, which is never set again,
// so the loop stops and a single test failure is reported at the end. Members read before the
// error stay in the result. Values are kept as text, with isString telling "12" in quotes from a
// bare 12.
struct Reader {
  const std::string& text;
  size_t at = 0;
  bool ok = true;

  void skipSpace() {
    while (at < text.size() && std::isspace(uint8_t(text[at]))) ++at;
  }
  bool take(char c) {
    skipSpace();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void appendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 and 6 bits: 0xE9 gives 0xC3 0xA9. The branch below carries 4, 6 and 6:
      // 0x20AC gives 0xE2 0x82 0xAC.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  std::string string() {
    std::string out;
    // The comma expression clears ok and returns what was read so far, so callers must look at ok,
    // not at the text.
    if (!take('"')) return ok = false, out;
    while (at < text.size() && text[at] != '"') {
      char c = text[at++];
      if (uint8_t(c) < 0x20) return ok = false, out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= text.size()) return ok = false, out;
      char e = text[at++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at + 4 > text.size()) return ok = false, out;
          appendUtf8(out, unsigned(std::strtoul(text.substr(at, 4).c_str(), nullptr, 16)));
          at += 4;
          break;
        }
        default: return ok = false, out;
      }
    }
    if (at >= text.size()) return ok = false, out;
    ++at;
    return out;
  }
};

}  // namespace

JsonLine ParseJsonLine(const std::string& line) {
  JsonLine json;
  Reader reader{line};
  if (!reader.take('{')) {
    ADD_FAILURE() << "not a JSON object: " << line;
    return json;
  }
  bool first = true;
  while (reader.ok && !reader.take('}')) {
    // A comma is required before each member but the first. After a trailing comma, as in
    // {"a":1,}, string() finds no quote and clears ok.
    if (!first && !reader.take(',')) reader.ok = false;
    first = false;
    std::string key = reader.string();
    if (!reader.ok || !reader.take(':')) {
      reader.ok = false;
      break;
    }
    reader.skipSpace();
    json.keys.push_back(key);
    if (reader.at < line.size() && line[reader.at] == '"') {
      json.values[key] = reader.string();
      json.isString[key] = true;
    } else if (line.compare(reader.at, 4, "null") == 0) {
      reader.at += 4;
      json.values[key] = std::nullopt;
      json.isString[key] = false;
    } else {
      size_t start = reader.at;
      while (reader.at < line.size() && (std::isdigit(uint8_t(line[reader.at])) || line[reader.at] == '-')) {
        ++reader.at;
      }
      if (reader.at == start) reader.ok = false;
      // Only digits and '-' are taken: for 1.5 the value is 1, and the '.' then fails the check
      // for a comma.
      json.values[key] = line.substr(start, reader.at - start);
      json.isString[key] = false;
    }
  }
  reader.skipSpace();
  if (!reader.ok || reader.at != line.size()) ADD_FAILURE() << "malformed JSON line: " << line;
  return json;
}
