// The clipboard, CF_TEXT only: blocks in Windows-1252 on our side, UTF-8 text on the desktop's side.
#include <cstring>

#include "fault_points.h"
#include "codepage.h"
#include "kernel/kernel_internal.h"
#include "user/clipboard.h"
#include "user/session.h"

namespace user {

namespace {

struct Clipboard {
  bool open = false;
  HWND opener;
  HWND owner;
  bool emptied = false;   // emptied in this opening and nothing put there since
  HGLOBAL given;          // the block the program handed over last
  HGLOBAL handedOut;      // the block GetClipboardData made last
};

Clipboard g_clipboard;

void freeBlock(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = HGLOBAL();
}

}  // namespace

void resetClipboard() {
  freeBlock(g_clipboard.given);
  freeBlock(g_clipboard.handedOut);
  g_clipboard = Clipboard{};
}

}  // namespace user

using namespace user;

BOOL OpenClipboard(HWND hwnd) {
  if (faults::Injected("OpenClipboard")) return FALSE;
  if (!started() || g_clipboard.open) return FALSE;
  g_clipboard.open = true;
  g_clipboard.opener = hwnd;
  g_clipboard.emptied = false;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_clipboard.open) return FALSE;
  g_clipboard.open = false;
  if (g_clipboard.emptied) {
    // Emptied and nothing put there (a Copy whose block could not be made): the desktop's clipboard then
    // holds nothing either, rather than an empty text that a Paste would read as 0.
    Backend* b = currentBackend();
    b->clearClipboard(b->self);
    g_clipboard.emptied = false;
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_clipboard.open) return FALSE;
  freeBlock(g_clipboard.given);
  freeBlock(g_clipboard.handedOut);
  g_clipboard.owner = g_clipboard.opener;
  g_clipboard.emptied = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  if (!g_clipboard.open || format != CF_TEXT) return HANDLE();
  HGLOBAL block(mem);
  DWORD size = GlobalSize(block);
  const char* text = static_cast<const char*>(GlobalLock(block));
  if (!text) return HANDLE();
  // A block without a NUL ends at its last byte; nothing past the block is read.
  std::string windows1252(text, strnlen(text, size));
  GlobalUnlock(block);
  Backend* b = currentBackend();
  b->setClipboardText(b->self, codepage::Windows1252ToUtf8(windows1252));
  if (!(g_clipboard.given == block)) freeBlock(g_clipboard.given);
  g_clipboard.given = block;
  g_clipboard.emptied = false;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_clipboard.open || format != CF_TEXT || g_clipboard.emptied) return HANDLE();
  Backend* b = currentBackend();
  std::string utf8;
  if (!b->getClipboardText(b->self, &utf8)) return HANDLE();
  std::string text = codepage::Utf8ToWindows1252(utf8);
  // One byte more than the text, so the block ends in a NUL even when the text has none of its own. A
  // text too long for any block is not there for the program, and its length is never cut to fit a DWORD.
  if (text.size() >= kMaxGlobalBlock) return HANDLE();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
  char* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return HANDLE();
  }
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  GlobalUnlock(block);
  freeBlock(g_clipboard.handedOut);
  g_clipboard.handedOut = block;
  return HANDLE(block);
}
