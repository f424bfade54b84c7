// The file that keeps the stack and the modes between runs: its text, checked field by field when read,
// where it lives, and how it is read and replaced on disk without ever leaving half a file. Knows nothing
// of the engine's globals: kept_state.cpp moves them in and out.
#ifndef TALLIX_SHELL_STATE_FILE_H
#define TALLIX_SHELL_STATE_FILE_H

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

// The version the first line names; a file of another version is not read.
constexpr int KeptStateVersion = 1;
// A longer file is not ours: it is refused before it is read into memory.
constexpr int KeptStateMaxBytes = 4096;

// The file's text: "tallix-state 1", then one "NAME VALUE" line for each of X, Y, Z, T (the 16 hex digits
// of the double's bits, so that every value, NaNs and infinities too, reads back bit for bit),
// AngleMode, NumberBase, DisplayMode and DisplayDigits (decimal), each line ending in '\n'.
std::string FormatKeptState(const KeptState& state);

// Reads exactly such a text, every value within what the keys can set; otherwise nullopt with a short
// reason in *why ("line 3: Y is not 16 hexadecimal digits").
std::optional<KeptState> ParseKeptState(std::string_view text, std::string* why);

// The folder of the file, from the values of XDG_STATE_HOME and HOME (nullptr when unset):
// $XDG_STATE_HOME/tallix when that is an absolute path (a relative one is ignored), else
// $HOME/.local/state/tallix; nullopt with *why when neither gives an absolute path.
std::optional<std::string> KeptStateFolder(const char* xdgStateHome, const char* home, std::string* why);

enum class StateRead {
  Read,       // *state holds the file's state
  Missing,    // neither the folder nor the file is there: nothing was ever kept
  Unusable,   // *why says why the file cannot be used; it is left as it is
};

// Reads folder/state. Follows no symbolic link in the folder's last component or in the file's name,
// and reads only a regular file of at most KeptStateMaxBytes.
StateRead ReadKeptStateFile(const std::string& folder, KeptState* state, std::string* why);

// Replaces folder/state with the state: a temporary file of its own (mode 0600) in the same folder,
// written, flushed to disk, renamed over the old one, and the folder flushed, so that a crash or a full
// disk leaves the old file or the new one, never a mix. Creates the folder and its missing parents with
// mode 0700. False with *why when the file could not be replaced (the old one is then untouched).
// Temporary files that killed writers left behind are removed once the new file is in place.
bool WriteKeptStateFile(const std::string& folder, const KeptState& state, std::string* why);

#endif  // TALLIX_SHELL_STATE_FILE_H
