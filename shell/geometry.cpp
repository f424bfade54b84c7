// Keypad geometry from the two metric units; every step is stored as a 16-bit value before the next one
// uses it, because the truncations must fall exactly where the original arithmetic put them.
#include "shell/geometry.h"

int16_t CharWidth;
int16_t CharHeight;
RECT DisplayRect;
RECT KeypadRect;

namespace {

// One 16-bit result: what a 16-bit multiplication or division leaves.
constexpr int16_t Word(int value) { return static_cast<int16_t>(value); }

}  // namespace

int16_t KeyWidth() { return Word(Word(540 * CharWidth) / 100); }
int16_t ColumnPitch() { return Word(6 * CharWidth); }
int16_t LeftMargin() { return Word(Word(15 * CharWidth) / 10); }
int16_t RowPitch() { return Word(Word(30 * CharHeight) / 20); }
int16_t KeyHeight() { return Word(Word(30 * RowPitch()) / 40); }
int16_t TopMargin() { return Word(Word(10 * CharHeight) / 20); }

int16_t KeypadWidth() { return Word(2 * Word(Word(27 * CharWidth) + LeftMargin())); }
int16_t KeypadHeight() { return Word(2 * Word(Word(3 * RowPitch()) + TopMargin())); }

RECT KeyRect(int row, int column) {
  RECT rect;
  rect.left = Word(LeftMargin() + Word(Word(CharWidth * column) * 6));
  rect.right = Word(rect.left + KeyWidth());
  rect.top = Word(TopMargin() + Word(RowPitch() * (5 - row)));
  rect.bottom = Word(rect.top + KeyHeight());
  return rect;
}

RECT EnterRect() {
  RECT rect;
  rect.left = Word(LeftMargin() + Word(24 * CharWidth));
  rect.right = Word(rect.left + KeyWidth());
  rect.top = Word(TopMargin() + Word(4 * RowPitch()));
  rect.bottom = Word(Word(TopMargin() + Word(5 * RowPitch())) + KeyHeight());
  return rect;
}

bool IsBlankPosition(int row, int column) { return row >= 4 && column <= 5; }

void ComputeDisplayRect() {
  DisplayRect.left = Word(LeftMargin() + Word(3 * CharWidth));
  DisplayRect.top = TopMargin();
  DisplayRect.right = Word(DisplayRect.left + Word(30 * CharWidth));
  DisplayRect.bottom = Word(TopMargin() + Word(2 * CharHeight));
}

void ComputeKeypadRect() { KeypadRect = RECT{0, 0, KeypadWidth(), KeypadHeight()}; }

POINT BrushOrigin() { return POINT{LeftMargin(), Word(TopMargin() + Word(5 * RowPitch()))}; }
