// Modal windows (modal.h).
#include "user/modal.h"

#include "user/message_queue.h"

namespace user {

namespace {

int runModalLoop(HWND modal, int resultOnQuit) {
  Window* w = findWindowRecord(modal);
  if (!w) return resultOnQuit;
  // The record outlives its window (see WindowRegistry::destroyed), so the result can be read at the end.
  while (!w->modalEnded && IsWindow(modal)) {
    MSG msg;
    if (!nextMessage(&msg, HWND(), 0, 0)) {
      PostQuitMessage(msg.wParam);
      return w->modalEnded ? w->modalResult : resultOnQuit;
    }
    DispatchMessage(&msg);
  }
  return w->modalEnded ? w->modalResult : resultOnQuit;
}

}  // namespace

std::vector<HWND> disableForModal(HWND owner) {
  std::vector<HWND> disabled;
  auto disable = [&](HWND hwnd) {
    Window* w = findWindowRecord(hwnd);
    if (w && w->enabled) {
      w->enabled = false;
      disabled.push_back(hwnd);
    }
  };
  if (owner) {
    disable(owner);
  } else {
    for (HWND hwnd : std::vector<HWND>(windowRegistry().zOrder)) disable(hwnd);
  }
  return disabled;
}

void reenableAfterModal(const std::vector<HWND>& disabled) {
  for (HWND hwnd : disabled) {
    if (Window* w = findWindowRecord(hwnd)) w->enabled = true;
  }
}

int runModal(HWND modal, const std::vector<HWND>& disabled, int resultOnQuit) {
  Window* w = findWindowRecord(modal);
  if (w && !w->modalEnded) ShowWindow(modal, SW_SHOW);
  int result = runModalLoop(modal, resultOnQuit);
  // The owner is enabled again before the modal window goes, so that it is the one that takes input next.
  reenableAfterModal(disabled);
  if (IsWindow(modal)) DestroyWindow(modal);
  return result;
}

void endModal(Window& window, int result) {
  window.modalEnded = true;
  window.modalResult = result;
}

}  // namespace user
