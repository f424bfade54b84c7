// Keeping the stack and the modes between runs, an option that is off unless the executable turns it on
// (face.h): read once the engine is ready, handed back when the program ends normally.
#ifndef TALLIX_SHELL_KEPT_STATE_H
#define TALLIX_SHELL_KEPT_STATE_H

#include "shell/face.h"

// Where the state comes from and goes to; both empty: it is not kept.
void KeepStateThrough(std::function<std::optional<KeptState>()> restore,
                      std::function<bool(const KeptState&)> keep);

// WM_CREATE, after the first key has set the display: when keeping is on and a state comes back, X, Y, Z,
// T and the modes take its values and the display shows X. Nothing coming back changes nothing.
void RestoreKeptState();

// At a normal exit: when keeping is on, hands over the registers and modes; false when they could not be
// kept. True when keeping is off.
bool SaveKeptState();

#endif  // TALLIX_SHELL_KEPT_STATE_H
