// The kept state's text: the stack and the modes as the lines of a small file, and the reading back that
// trusts nothing in the text. Pure (no file, no system call), so that every build has it, the web page's
// too, and a fuzzer can feed it anything.
#ifndef TALLIX_STATE_STATE_TEXT_H
#define TALLIX_STATE_STATE_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct KeptState {
  double x = 0.0, y = 0.0, z = 0.0, t = 0.0;
  int16_t angleMode = 0;       // 0, 1, 2
  int16_t numberBase = 10;     // 2, 10, 16
  int16_t displayMode = 0;     // 0, 1, 2
  int16_t displayDigits = 4;   // 0 to 9
};

// The version the first line names; a text of another version is not read.
constexpr int KeptStateVersion = 1;
// A longer text is not ours: a reader refuses it before it holds it in memory.
constexpr int KeptStateMaxBytes = 4096;

// The text: "tallix-state 1", then one "NAME VALUE" line for each of X, Y, Z, T (the 16 hex digits of the
// double's bits, so that every value, NaNs and infinities too, reads back bit for bit), AngleMode,
// NumberBase, DisplayMode and DisplayDigits (decimal), each line ending in '\n'.
std::string FormatKeptState(const KeptState& state);

// Reads exactly such a text, every value within what the keys can set; otherwise nullopt with a short
// reason in *why ("line 3: Y is not 16 hexadecimal digits").
std::optional<KeptState> ParseKeptState(std::string_view text, std::string* why);

#endif  // TALLIX_STATE_STATE_TEXT_H
