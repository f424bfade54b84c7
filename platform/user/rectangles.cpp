// The rectangle calls of the API.
#include "win16.h"

BOOL PtInRect(const RECT* rect, POINT point) {
  // Rectangles side by side share an edge value, yet a point on it falls in just one of them.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect) *rect = RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

void InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return;
  // Both sides move, so the width grows by twice dx: 10 to 20 with dx 3 becomes 7 to 23.
  rect->left = int16_t(rect->left - dx);
  rect->right = int16_t(rect->right + dx);
  rect->top = int16_t(rect->top - dy);
  rect->bottom = int16_t(rect->bottom + dy);
}
