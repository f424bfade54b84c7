// Reads the driver's one-line JSON objects (flat: string, number and null values only).
#ifndef TALLIX_TESTS_E2E_JSON_LINE_H
#define TALLIX_TESTS_E2E_JSON_LINE_H

#include <map>
#include <optional>
#include <string>
#include <vector>

struct JsonLine {
  std::vector<std::string> keys;   // in the order they appear
  // Strings unescaped (UTF-8), numbers as written, null as nullopt.
  std::map<std::string, std::optional<std::string>> values;
  std::map<std::string, bool> isString;
};

// Fails the current test (and returns what it read so far) when the line is not such an object.
JsonLine ParseJsonLine(const std::string& line);

#endif  // TALLIX_TESTS_E2E_JSON_LINE_H
