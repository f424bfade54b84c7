// Rectangle helpers and the desktop's fixed metrics.
#include "user/session.h"
#include "user/window_registry.h"

using namespace user;

BOOL PtInRect(const RECT* rect, POINT point) {
  // The left and top edges belong to the rectangle, the right and bottom ones do not: {0, 0, 10,
  // 10} holds (0, 0) but not (10, 5), and an empty rectangle holds no point.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect) *rect = RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

void InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return;
  // A negative amount shrinks, and nothing keeps the edges from crossing: 0 and 10 with dx -6
  // become 6 and 4.
  rect->left = int16_t(rect->left - dx);
  rect->right = int16_t(rect->right + dx);
  rect->top = int16_t(rect->top - dy);
  rect->bottom = int16_t(rect->bottom + dy);
}

int GetSystemMetrics(int index) {
  const PlatformOptions& o = CurrentSession().options;
  switch (index) {
    case SM_CXSCREEN:
      return o.screenWidth;
    case SM_CYSCREEN:
      return o.screenHeight;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CYMENU:
      return kMenuBarHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    default:
      // An index not listed above gives 0, not an error.
      return 0;
  }
}
