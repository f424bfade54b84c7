// ABOUTWNDPROC, the About box's dialog procedure: any command closes the box, so OK, Enter and Escape
// all do.
#include "shell/shell.h"

BOOL CALLBACK ABOUTWNDPROC(HWND hDlg, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // the dialog manager puts the focus on OK
    case WM_COMMAND:
      EndDialog(hDlg, 1);
      return TRUE;
    default:
      return FALSE;
  }
}
