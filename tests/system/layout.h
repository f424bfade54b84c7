// Where a user clicks in the real window, learnt from the program itself: it runs once on the in-memory
// screen, so that key centres come from the shell's geometry with the font the platform really measured,
// and menu points from the platform's own menu layout.
#ifndef TALLIX_TESTS_SYSTEM_LAYOUT_H
#define TALLIX_TESTS_SYSTEM_LAYOUT_H

#include <optional>
#include <string>

struct ClientPoint {
  int x = 0, y = 0;
};

struct Layout {
  // Where the main window's client area starts in its picture (below the menu bar).
  int clientX = 0, clientY = 0;
  int pictureWidth = 0, pictureHeight = 0;
  ClientPoint editBar, editPaste;    // the Edit popup on the bar, and its Paste item
  ClientPoint helpBar, helpAbout;   // the Help popup on the bar, and its About item
  // The centre of the key with this KeyCode (104: the tall ENTER key), client coordinates.
  ClientPoint keyCentre(int keyCode) const;
};

// Runs WinMain on the headless backend until it first waits for input; nullopt (with *error) when the
// program could not be measured.
std::optional<Layout> ProbeLayout(std::string* error);

#endif  // TALLIX_TESTS_SYSTEM_LAYOUT_H
