// The push button look shared by dialogs and message boxes: a black frame with cut corners (two pixels
// thick for the default button) around a raised grey face, sunk while pressed.
#include "user/button.h"

namespace user {

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kFrame = RGB(0, 0, 0);

void fillColour(HDC hdc, int x, int y, int width, int height, COLORREF colour) {
  if (width <= 0 || height <= 0) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return;
  HGDIOBJ old = SelectObject(hdc, brush);
  PatBlt(hdc, x, y, width, height, PATCOPY);
  if (old) SelectObject(hdc, old);
  DeleteObject(brush);
}

}  // namespace

void drawPushButton(HDC hdc, const RECT& rect, const std::string& text, bool isDefault, bool pressed) {
  int l = rect.left, t = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w < 6 || h < 6) return;
  // Frame: the corner pixels stay the background's, which rounds the look.
  fillColour(hdc, l + 1, t, w - 2, 1, kFrame);
  fillColour(hdc, l + 1, t + h - 1, w - 2, 1, kFrame);
  fillColour(hdc, l, t + 1, 1, h - 2, kFrame);
  fillColour(hdc, l + w - 1, t + 1, 1, h - 2, kFrame);
  int inset = 1;
  if (isDefault) {
    fillColour(hdc, l + 1, t + 1, w - 2, 1, kFrame);
    fillColour(hdc, l + 1, t + h - 2, w - 2, 1, kFrame);
    fillColour(hdc, l + 1, t + 1, 1, h - 2, kFrame);
    fillColour(hdc, l + w - 2, t + 1, 1, h - 2, kFrame);
    inset = 2;
  }
  int fl = l + inset, ft = t + inset, fw = w - 2 * inset, fh = h - 2 * inset;
  fillColour(hdc, fl, ft, fw, fh, kFace);
  if (pressed) {
    fillColour(hdc, fl, ft, fw, 1, kShadow);
    fillColour(hdc, fl, ft, 1, fh, kShadow);
  } else {
    fillColour(hdc, fl, ft, fw - 1, 1, kHighlight);
    fillColour(hdc, fl, ft, 1, fh - 1, kHighlight);
    fillColour(hdc, fl + 1, ft + fh - 2, fw - 1, 2, kShadow);
    fillColour(hdc, fl + fw - 2, ft + 1, 2, fh - 1, kShadow);
  }
  // The text moves with the face when it is pressed.
  int shift = pressed ? 1 : 0;
  RECT label{int16_t(fl + shift), int16_t(ft + shift), int16_t(fl + fw + shift), int16_t(ft + fh + shift)};
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  DrawText(hdc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace user
