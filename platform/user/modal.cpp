// Modal windows (modal.h).
#include "user/modal.h"

#include "user/message_queue.h"

namespace user {

namespace {

int RunModalLoop(HWND modal, int resultOnQuit) {
  Window* w = FindWindowRecord(modal);
  if (!w) return resultOnQuit;
  // The record outlives its window (see WindowRegistry::destroyed), so the result can be read at the end.
  while (!w->modalEnded && IsWindow(modal)) {
    MSG msg;
    if (!NextMessage(&msg, HWND(), 0, 0)) {
      PostQuitMessage(msg.wParam);
      return w->modalEnded ? w->modalResult : resultOnQuit;
    }
    DispatchMessage(&msg);
  }
  return w->modalEnded ? w->modalResult : resultOnQuit;
}

}  // namespace

std::vector<HWND> DisableForModal(HWND owner) {
  std::vector<HWND> disabled;
  auto disable = [&](HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (w && w->enabled) {
      w->enabled = false;
      disabled.push_back(hwnd);
    }
  };
  if (owner) {
    disable(owner);
  } else {
    for (HWND hwnd : std::vector<HWND>(Registry().zOrder)) disable(hwnd);
  }
  return disabled;
}

void ReenableAfterModal(const std::vector<HWND>& disabled) {
  for (HWND hwnd : disabled) {
    if (Window* w = FindWindowRecord(hwnd)) w->enabled = true;
  }
}

int RunModal(HWND modal, const std::vector<HWND>& disabled, int resultOnQuit) {
  Window* w = FindWindowRecord(modal);
  if (w && !w->modalEnded) ShowWindow(modal, SW_SHOW);
  int result = RunModalLoop(modal, resultOnQuit);
  // The owner is enabled again before the modal window goes, so that it is the one that takes input next.
  ReenableAfterModal(disabled);
  if (IsWindow(modal)) DestroyWindow(modal);
  return result;
}

void EndModal(Window& window, int result) {
  window.modalEnded = true;
  window.modalResult = result;
}

}  // namespace user
