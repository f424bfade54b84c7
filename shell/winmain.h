// The program's entry, called by an executable once the platform is started and the resources are
// registered. Returns the exit code: 0 when start-up fails, else the wParam of WM_QUIT.
#ifndef TALLIX_SHELL_WINMAIN_H
#define TALLIX_SHELL_WINMAIN_H

#include "win16.h"

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

#endif  // TALLIX_SHELL_WINMAIN_H
