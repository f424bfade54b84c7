// Text helpers for the driver's JSON output: string quoting and the Windows-1252 to UTF-8 conversion of
// the program's own texts.
#ifndef TALLIX_APP_HEADLESS_JSON_TEXT_H
#define TALLIX_APP_HEADLESS_JSON_TEXT_H

#include <string>
#include <string_view>

// The UTF-8 form of a Windows-1252 text. The five bytes the code page leaves undefined become the C1
// control characters of the same value, so every byte converts.
std::string Windows1252ToUtf8(std::string_view text);

// A JSON string literal (with its quotes) of UTF-8 text: quote, backslash and control characters escaped,
// everything else passed through.
std::string JsonString(std::string_view utf8);

#endif  // TALLIX_APP_HEADLESS_JSON_TEXT_H
