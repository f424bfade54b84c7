// Keeping the stack and the modes between runs, an option that is off unless the executable turns it on:
// read once the engine is ready, written when the program ends normally (the file: state_file.h).
#ifndef TALLIX_SHELL_KEPT_STATE_H
#define TALLIX_SHELL_KEPT_STATE_H

#include <functional>
#include <string>

// Turns keeping on with the folder the state file lives in; `program` starts the messages on stderr.
// Called before WinMain.
void KeepStateIn(const std::string& folder, const std::string& program);

// Turns keeping on with a store of the executable's own in place of the file (the web page's storage):
// `read` gives the kept text in the file's format, empty when nothing is kept; `where` names the store in
// the message about an unusable text. The executable writes the store itself, with KeptStateText.
void KeepStateThrough(std::function<std::string()> read, const std::string& where, const std::string& program);

// The file's text for the registers and modes as they are now.
std::string KeptStateText();

// WM_CREATE, after the first key has set the display: when keeping is on and the file holds a usable
// state, X, Y, Z, T and the modes take its values and the display shows X. A missing file changes
// nothing; an unusable one changes nothing, is left as it is, and one line on stderr says why.
void RestoreKeptState();

// At a normal exit: when keeping in the file is on, writes the registers and modes; false, with one line
// on stderr, when the file could not be replaced. True when keeping is off or goes through a store.
bool SaveKeptState();

#endif  // TALLIX_SHELL_KEPT_STATE_H
