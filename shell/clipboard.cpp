// Copy and Paste of the display text through the clipboard (CF_TEXT only).
#include <algorithm>

#include "shell/shell.h"
#include "tallix/calc.h"

namespace {

// Paste takes at most this many characters; longer text is ignored whole.
constexpr DWORD PasteLimit = 19;

}  // namespace

void CopyDisplay(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  // 20 bytes hold every text of the standard formats; a longer DisplayText (more than 9 digits) gets a
  // block as large as it needs and is copied whole.
  DWORD size = std::max<DWORD>(20, DWORD(lstrlen(DisplayText)) + 1);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  char* text = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!text) {
    if (block) GlobalFree(block);
    CloseClipboard();
    return;
  }
  lstrcpy(text, DisplayText);
  GlobalUnlock(block);
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);  // not taken: still ours
  CloseClipboard();
}

void PasteDisplay(HWND hwnd) {
  if (OpenClipboard(hwnd)) {
    HANDLE handle = GetClipboardData(CF_TEXT);
    if (handle) {
      HGLOBAL block(handle);
      const char* text = static_cast<const char*>(GlobalLock(block));
      if (text) {
        // Another program wrote this block: look for the NUL only within it, and no further than the
        // limit needs, before anything is copied.
        DWORD size = GlobalSize(block);
        DWORD length = 0;
        while (length < size && length <= PasteLimit && text[length] != '\0') ++length;
        bool copied = length < size && length <= PasteLimit && text[length] == '\0';
        if (copied) lstrcpy(DisplayText, text);
        GlobalUnlock(block);
        if (copied) ParseEntry();
      }
    }
  }
  CloseClipboard();
  EntryActive = 1;
  // ENTER straight to the dispatcher: the shift state is neither used nor cleared by a paste.
  DispatchKey(EnterKey);
}
