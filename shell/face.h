// The shell's face to the executables: what one sets before WinMain, WinMain itself, and what one reads
// while the program runs (the state line's annunciators, where each key is). The shell's files share more
// among themselves (shell.h, geometry.h, ...); an executable needs none of it.
#ifndef TALLIX_SHELL_FACE_H
#define TALLIX_SHELL_FACE_H

#include <cstddef>
#include <functional>
#include <optional>

#include "state/state_text.h"
#include "win16.h"

// ---- Set before WinMain ----------------------------------------------------------------------------------

struct ShellOptions {
  // Typed characters press the keypad's keys; off, the keyboard is left to the menus and accelerators.
  bool keyboardEntry = false;
  // Keeping the stack and the modes between runs, where the executable keeps them (a file, the browser's
  // storage); empty, the state starts afresh and is not kept.
  // At WM_CREATE, once the first key has set the display: the state to take, or nothing (nothing kept,
  // or nothing usable; the executable says why where it has to).
  std::function<std::optional<KeptState>()> restoreState;
  // When the message loop ends normally: false when the state could not be kept, and WinMain returns 1.
  std::function<bool(const KeptState&)> keepState;
};

// The options of every later WinMain; until called, all are off.
void SetShellOptions(ShellOptions options);
// Typing on the keypad turned on or off while the program runs (a page's switch).
void SetKeyboardEntry(bool on);

// ---- The program -----------------------------------------------------------------------------------------

// Called once the platform is started and the resources are registered; every call starts from the
// shell's initial state. Returns the exit code: 0 when start-up fails, else the wParam of WM_QUIT.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// ---- Read while it runs ----------------------------------------------------------------------------------

// The annunciator text of the display panel's right side ("hyp rad H f"): the indicators of HypFlag,
// AngleMode, NumberBase and ShiftFlag, separated by single blanks, written into buffer (size bytes, at
// least 1), cut to what fits; an empty text when all are at their start values.
void BuildAnnunciators(char* buffer, size_t size);

// The centre of the key with this KeyCode in the main window's client coordinates, where a mouse user
// clicks to press it, or nothing for a position without a key of its own. Valid once WinMain has laid the
// keypad out.
std::optional<POINT> KeyCentre(int keyCode);
// The whole key with this KeyCode (ENTER's two rows), for the same KeyCodes.
std::optional<RECT> KeyArea(int keyCode);
// The label the key with this KeyCode shows now, in the keypad font's character set (code page 437):
// after f its second function; a key without one, or with no key of its own, still gives its first (empty
// for no key).
const char* KeyLabel(int keyCode);

// The registers and modes as the state would be kept now, for an executable that keeps it as it goes.
KeptState CurrentKeptState();

#endif  // TALLIX_SHELL_FACE_H
