// Keeping the stack and the modes between runs, an option that is off unless the executable turns it on:
// read once the engine is ready, written when the program ends normally (the file: state_file.h).
#ifndef TALLIX_SHELL_KEPT_STATE_H
#define TALLIX_SHELL_KEPT_STATE_H

#include <string>

// Turns keeping on with the folder the state file lives in; `program` starts the messages on stderr.
// Called before WinMain.
void KeepStateIn(const std::string& folder, const std::string& program);

// WM_CREATE, after the first key has set the display: when keeping is on and the file holds a usable
// state, X, Y, Z, T and the modes take its values and the display shows X. A missing file changes
// nothing; an unusable one changes nothing, is left as it is, and one line on stderr says why.
void RestoreKeptState();

// At a normal exit: when keeping is on, writes the registers and modes; false, with one line on stderr,
// when the file could not be replaced. True when keeping is off.
bool SaveKeptState();

#endif  // TALLIX_SHELL_KEPT_STATE_H
