// The file that keeps the stack and the modes between runs: where it lives, and how it is read and
// replaced on disk without ever leaving half a file. Its text is state_text.h's.
#ifndef TALLIX_STATE_STATE_FILE_H
#define TALLIX_STATE_STATE_FILE_H

#include <optional>
#include <string>

#include "state/state_text.h"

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

#endif  // TALLIX_STATE_STATE_FILE_H
