// JSON string quoting for the driver's output (the program's own texts reach it as UTF-8 through
// PlatformTextToUtf8).
#ifndef TALLIX_APP_HEADLESS_JSON_TEXT_H
#define TALLIX_APP_HEADLESS_JSON_TEXT_H

#include <string>
#include <string_view>

// A JSON string literal (with its quotes) of UTF-8 text: quote, backslash and control characters escaped,
// each byte that starts no well-formed UTF-8 character replaced by U+FFFD, everything else passed through.
std::string JsonString(std::string_view text);

#endif  // TALLIX_APP_HEADLESS_JSON_TEXT_H
