// MessageBox: a modal window sized to its text, with one OK button.
#include <algorithm>

#include "user/button.h"
#include "user/cursor_icon.h"
#include "user/key_focus.h"
#include "user/modal.h"
#include "user/session.h"
#include "user/text.h"
#include "user/window_registry.h"

namespace user {

namespace {

// Shows a text with an OK button and blocks until it is answered. MessageBox measures the lines
// and fixes the text and button rectangles once; this record carries them to painting, hit testing
// and messageBoxControls, so that they agree. The window procedure turns close, key and mouse
// messages into finish, which ends the modal loop with IDOK.
struct MessageBoxExtra : WindowExtra {
  std::vector<std::string> lines;
  RECT textArea{};
  RECT button{};
  // Set from a press on the button until the release; pressedInside follows the pointer meanwhile,
  // and the button is drawn down only while both hold.
  bool pressed = false;
  bool pressedInside = false;
};

MessageBoxExtra* boxExtra(HWND hwnd) { return extraOf<MessageBoxExtra>(hwnd, WindowKind::MessageBox); }

void finish(HWND hwnd) {
  if (Window* w = findWindowRecord(hwnd)) endModal(*w, IDOK);
}

// Line i of the text, one system font line high.
RECT lineRect(const MessageBoxExtra& m, size_t i) {
  int lineHeight = systemFontMetrics().tmHeight;
  return RECT{m.textArea.left, int16_t(m.textArea.top + int(i) * lineHeight), m.textArea.right,
              int16_t(m.textArea.top + int(i + 1) * lineHeight)};
}

void paintButton(HWND hwnd, HDC hdc) {
  MessageBoxExtra* m = boxExtra(hwnd);
  if (m) drawPushButton(hdc, m->button, "OK", true, m->pressed && m->pressedInside);
}

// Paints at once instead of waiting for a WM_PAINT, so the button follows the mouse directly.
void redrawButton(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  paintButton(hwnd, hdc);
  ReleaseDC(hwnd, hdc);
}

LRESULT messageBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageBoxExtra* m = boxExtra(hwnd);
  // The record is attached only after createWindowRecord has returned; a message before that has
  // nothing to work on.
  if (!m) return 0;
  switch (message) {
    case WM_CLOSE:
      finish(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) finish(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (PtInRect(&m->button, MAKEPOINT(lParam))) {
        m->pressed = m->pressedInside = true;
        redrawButton(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      // Redraws only when the pointer crosses the button's edge, not on every move.
      if (m->pressed && PtInRect(&m->button, MAKEPOINT(lParam)) != m->pressedInside) {
        m->pressedInside = !m->pressedInside;
        redrawButton(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m->pressed) {
        // The release counts only over the button, after a press that began there; dragging off
        // and letting go leaves the box open.
        bool clicked = PtInRect(&m->button, MAKEPOINT(lParam));
        m->pressed = m->pressedInside = false;
        redrawButton(hwnd);
        if (clicked) finish(hwnd);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0, 0, 0));
        for (size_t i = 0; i < m->lines.size(); ++i) {
          RECT line = lineRect(*m, i);
          // DT_NOPREFIX shows an '&' in the text as it is.
          DrawText(hdc, m->lines[i].c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        paintButton(hwnd, hdc);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

std::vector<std::string> splitLines(const char* text) {
  // Starts with one empty line, so a null or empty text still has a line's height. "a\r\nb" gives
  // "a" and "b"; a final newline adds an empty line.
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

bool messageBoxControls(HWND hwnd, std::vector<PlatformControl>* controls) {
  MessageBoxExtra* m = boxExtra(hwnd);
  if (!m) return false;
  for (size_t i = 0; i < m->lines.size(); ++i)
    controls->push_back({false, PlatformTextToUtf8(m->lines[i].c_str()), lineRect(*m, i)});
  controls->push_back({true, "OK", m->button});
  return true;
}

}  // namespace user

using namespace user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  if (!started()) return 0;
  const TEXTMETRIC& tm = systemFontMetrics();
  auto extra = std::make_unique<MessageBoxExtra>();
  extra->lines = splitLines(text);
  int textWidth = 0;
  for (const std::string& line : extra->lines) textWidth = std::max(textWidth, systemTextWidth(line));
  int textHeight = int(extra->lines.size()) * tm.tmHeight;
  // The same proportions as a dialog's: margins of a few characters, a 30 x 14 unit OK button.
  int marginX = 3 * tm.tmAveCharWidth, marginY = tm.tmHeight;
  // A dialog unit is a quarter of the character width and an eighth of the height: at 8 x 16 the
  // button is 60 x 28. Multiplying first keeps the fraction until the end.
  int buttonWidth = 30 * tm.tmAveCharWidth / 4, buttonHeight = 14 * tm.tmHeight / 8;
  int minWidth = 20 * tm.tmAveCharWidth;
  // At a character width of 8, a text 100 wide needs 148 with its margins, so the minimum of 160
  // wins.
  int width = std::max({textWidth + 2 * marginX, buttonWidth + 2 * marginX, minWidth});
  int height = marginY + textHeight + marginY + buttonHeight + marginY * 3 / 4;
  extra->textArea = RECT{int16_t(marginX), int16_t(marginY), int16_t(width - marginX),
                         int16_t(marginY + textHeight)};
  int buttonLeft = (width - buttonWidth) / 2, buttonTop = marginY + textHeight + marginY;
  extra->button = RECT{int16_t(buttonLeft), int16_t(buttonTop), int16_t(buttonLeft + buttonWidth),
                       int16_t(buttonTop + buttonHeight)};

  // A box with no owner still appears over the program's topmost window, which it blocks with the rest.
  Window* ownerWindow = owner ? findWindowRecord(owner) : nullptr;
  // An owner handle without a window record counts as no owner.
  if (!ownerWindow) owner = HWND();
  Window* placeOver = ownerWindow ? ownerWindow : activeWindow();
  // Taken before the box is created, so the box cannot be among the windows disabled.
  std::vector<HWND> disabled = disableForModal(owner);
  // Centred over the window it blocks, where the eye already is.
  POINT position{};
  if (placeOver) {
    position = POINT{int16_t((placeOver->surface.width - width) / 2), int16_t((placeOver->surface.height - height) / 2)};
  }
  Window* w = createWindowRecord(WindowKind::MessageBox, caption ? caption : "", WS_POPUP | WS_CAPTION,
                                 messageBoxWindowProc, HBRUSH(GetStockObject(WHITE_BRUSH)), arrowCursor(),
                                 HMENU(), width, height, placeOver ? placeOver->native : 0, position);
  if (!w) {
    // Without this the program's windows would stay disabled and ignore mouse and keys.
    reenableAfterModal(disabled);
    return 0;
  }
  // Must be in place before runModal, whose messages need the lines and rectangles.
  w->extra = std::move(extra);
  return runModal(w->handle, disabled, IDOK);
}
