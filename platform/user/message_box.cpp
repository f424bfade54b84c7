// MessageBox: a modal window sized to its text, with one OK button.
#include <algorithm>

#include "user/user_internal.h"

namespace user {

namespace {

struct MessageBoxExtra : WindowExtra {
  std::vector<std::string> lines;
  RECT textArea{};
  RECT button{};
  bool pressed = false;
  bool pressedInside = false;
};

MessageBoxExtra* ExtraOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && w->kind == WindowKind::MessageBox ? static_cast<MessageBoxExtra*>(w->extra.get()) : nullptr;
}

// Line i of the text, one system font line high.
RECT LineRect(const MessageBoxExtra& m, size_t i) {
  int lineHeight = SystemFontMetrics().tmHeight;
  return RECT{m.textArea.left, int16_t(m.textArea.top + int(i) * lineHeight), m.textArea.right,
              int16_t(m.textArea.top + int(i + 1) * lineHeight)};
}

void Finish(HWND hwnd) {
  if (Window* w = FindWindowRecord(hwnd)) {
    w->modalEnded = true;
    w->modalResult = IDOK;
  }
}

void PaintButton(HWND hwnd, HDC hdc) {
  MessageBoxExtra* m = ExtraOf(hwnd);
  if (m) DrawPushButton(hdc, m->button, "OK", true, m->pressed && m->pressedInside);
}

void RedrawButton(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  PaintButton(hwnd, hdc);
  ReleaseDC(hwnd, hdc);
}

LRESULT MessageBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageBoxExtra* m = ExtraOf(hwnd);
  if (!m) return 0;
  switch (message) {
    case WM_CLOSE:
      Finish(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) Finish(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (PtInRect(&m->button, MAKEPOINT(lParam))) {
        m->pressed = m->pressedInside = true;
        RedrawButton(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (m->pressed && PtInRect(&m->button, MAKEPOINT(lParam)) != m->pressedInside) {
        m->pressedInside = !m->pressedInside;
        RedrawButton(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m->pressed) {
        bool clicked = PtInRect(&m->button, MAKEPOINT(lParam));
        m->pressed = m->pressedInside = false;
        RedrawButton(hwnd);
        if (clicked) Finish(hwnd);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0, 0, 0));
        for (size_t i = 0; i < m->lines.size(); ++i) {
          RECT line = LineRect(*m, i);
          DrawText(hdc, m->lines[i].c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        PaintButton(hwnd, hdc);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') {
      lines.emplace_back();
    } else if (*p != '\r') {
      lines.back() += *p;
    }
  }
  return lines;
}

}  // namespace

bool MessageBoxControls(HWND hwnd, std::vector<PlatformControl>* controls) {
  MessageBoxExtra* m = ExtraOf(hwnd);
  if (!m) return false;
  for (size_t i = 0; i < m->lines.size(); ++i)
    controls->push_back({false, PlatformTextToUtf8(m->lines[i].c_str()), LineRect(*m, i)});
  controls->push_back({true, "OK", m->button});
  return true;
}

}  // namespace user

using namespace user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  if (!Started()) return 0;
  const TEXTMETRIC& tm = SystemFontMetrics();
  auto extra = std::make_unique<MessageBoxExtra>();
  extra->lines = SplitLines(text);
  int textWidth = 0;
  for (const std::string& line : extra->lines) textWidth = std::max(textWidth, TextWidth(line));
  int textHeight = int(extra->lines.size()) * tm.tmHeight;
  // The same proportions as a dialog's: margins of a few characters, a 30 x 14 unit OK button.
  int marginX = 3 * tm.tmAveCharWidth, marginY = tm.tmHeight;
  int buttonWidth = 30 * tm.tmAveCharWidth / 4, buttonHeight = 14 * tm.tmHeight / 8;
  int minWidth = 20 * tm.tmAveCharWidth;
  int width = std::max({textWidth + 2 * marginX, buttonWidth + 2 * marginX, minWidth});
  int height = marginY + textHeight + marginY + buttonHeight + marginY * 3 / 4;
  extra->textArea = RECT{int16_t(marginX), int16_t(marginY), int16_t(width - marginX),
                         int16_t(marginY + textHeight)};
  int buttonLeft = (width - buttonWidth) / 2, buttonTop = marginY + textHeight + marginY;
  extra->button = RECT{int16_t(buttonLeft), int16_t(buttonTop), int16_t(buttonLeft + buttonWidth),
                       int16_t(buttonTop + buttonHeight)};

  // A box with no owner still appears over the program's topmost window, which it blocks with the rest.
  Window* ownerWindow = owner ? FindWindowRecord(owner) : nullptr;
  if (!ownerWindow) owner = HWND();
  Window* placeOver = ownerWindow ? ownerWindow : ActiveWindow();
  std::vector<HWND> disabled = DisableForModal(owner);
  // Centred over the window it blocks, where the eye already is.
  POINT position{};
  if (placeOver) {
    position = POINT{int16_t((placeOver->surface.width - width) / 2), int16_t((placeOver->surface.height - height) / 2)};
  }
  Window* w = CreateWindowRecord(WindowKind::MessageBox, caption ? caption : "", WS_POPUP | WS_CAPTION,
                                 MessageBoxWindowProc, HBRUSH(GetStockObject(WHITE_BRUSH)), ArrowCursor(),
                                 HMENU(), width, height, placeOver ? placeOver->native : 0, position);
  if (!w) {
    ReenableAfterModal(disabled);
    return 0;
  }
  w->extra = std::move(extra);
  HWND box = w->handle;
  ShowWindow(box, SW_SHOW);
  int result = RunModalLoop(box, IDOK);
  ReenableAfterModal(disabled);
  if (IsWindow(box)) DestroyWindow(box);
  return result;
}
