// Painting: the background, the key faces (drawn once into bitmaps and copied per key), the labels, the
// display frame, all drawn once into a picture of the whole keypad per label table, and the display
// panel with its annunciators and its number or message.
#include "shell/face.h"
#include "shell/geometry.h"
#include "shell/labels.h"
#include "shell/shell.h"
#include "tallix/calc.h"

int16_t FacesPending = 1;

void ResetKeyFaces() { FacesPending = 1; }

namespace {

// Eight scan lines of one 16-bit word each; only the first byte of a word holds pixels.
const BYTE CheckerBits[16] = {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00,
                              0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00};

constexpr UINT LabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

// Fills the face selected into KeyFaceDC with the background, which stays in the four corners outside
// the rounding, so that a copied face blends with the window around it.
void FillFaceBackground(int16_t height) {
  UnrealizeObject(FaceBrush);
  SelectObject(KeyFaceDC, FaceBrush);
  PatBlt(KeyFaceDC, 0, 0, KeyWidth(), height, PATCOPY);
}

void DrawFaceShape(int16_t height) { RoundRect(KeyFaceDC, 0, 0, KeyWidth(), height, 2 * CharWidth, CharHeight); }

}  // namespace

HBRUSH CreateFaceBrush() {
  if (ColourDisplay) return CreateSolidBrush(RGB(130, 0, 16));
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, CheckerBits);
  if (!pattern) return HBRUSH();
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy of the pattern
  return brush;
}

void BuildKeyFaces() {
  HGDIOBJ kept = SelectObject(KeyFaceDC, ShiftKeyFace);
  FillFaceBackground(KeyHeight());
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  SelectObject(KeyFaceDC, yellow);
  DrawFaceShape(KeyHeight());
  SelectObject(KeyFaceDC, GetStockObject(NULL_BRUSH));  // a selected brush cannot be deleted
  DeleteObject(yellow);

  SelectObject(KeyFaceDC, EnterKeyFace);
  FillFaceBackground(RowPitch() + KeyHeight());
  SelectObject(KeyFaceDC, WhiteBrush);
  DrawFaceShape(RowPitch() + KeyHeight());

  SelectObject(KeyFaceDC, NormalKeyFace);
  FillFaceBackground(KeyHeight());
  SelectObject(KeyFaceDC, WhiteBrush);
  DrawFaceShape(KeyHeight());

  SelectObject(KeyFaceDC, kept);
}

namespace {

// The whole keypad, background, faces, labels and the panel's frame, as it looks with each label table:
// drawn when the labels first change to that table, so that a repaint of the labels (the f key changes
// every one) is one copy. Until then, and without them (no memory for the bitmaps), the keypad is drawn
// piece by piece, to the same pixels: a run that never presses f holds neither picture.
HDC KeypadDC;
HBITMAP KeypadPictures[2];   // with NormalLabels, with ShiftedLabels
// The two pictures differ only in the labels' lines of text: one band across the keypad per row of keys,
// and the ENTER key's, which lies between two rows.
constexpr int LabelBandCount = 7;
RECT LabelBands[LabelBandCount];

// Faces, labels and the panel's frame over a keypad whose background is already there.
void DrawKeys(HDC hdc, const char* const* labels) {
  HGDIOBJ keptFont = SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));
  SetBkMode(hdc, TRANSPARENT);
  HGDIOBJ keptBitmap = SelectObject(KeyFaceDC, NormalKeyFace);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 9; ++column) {
      if (IsBlankPosition(row, column) || (row == 1 && column == 4)) continue;
      RECT rect;
      if (row == 0 && column == 4) {
        rect = EnterRect();
        SelectObject(KeyFaceDC, EnterKeyFace);
        BitBlt(hdc, rect.left, rect.top, KeyWidth(), RowPitch() + KeyHeight(), KeyFaceDC, 0, 0, SRCCOPY);
      } else {
        rect = KeyRect(row, column);
        SelectObject(KeyFaceDC, row == 0 && column == 0 ? ShiftKeyFace : NormalKeyFace);
        BitBlt(hdc, rect.left, rect.top, KeyWidth(), KeyHeight(), KeyFaceDC, 0, 0, SRCCOPY);
      }
      DrawText(hdc, labels[9 * row + column], -1, &rect, LabelFormat);
    }
  }
  SelectObject(KeyFaceDC, keptBitmap);

  SelectObject(hdc, WhiteBrush);
  InflateRect(&DisplayRect, 5, 1);
  Rectangle(hdc, DisplayRect.left, DisplayRect.top, DisplayRect.right, DisplayRect.bottom);
  InflateRect(&DisplayRect, -5, -1);
  SelectObject(hdc, keptFont);
}

// The background under the keys; origin is the screen point of the pattern's phase (BrushOrigin).
void FillKeypadBackground(HDC hdc, POINT origin) {
  UnrealizeObject(FaceBrush);
  SetBrushOrg(hdc, origin.x, origin.y);
  SelectObject(hdc, FaceBrush);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  PatBlt(hdc, 0, 0, KeypadWidth(), KeypadHeight(), PATCOPY);
}

// The picture for one label table (1: shifted) in KeypadPictures; false without memory for it. hdc: the
// window's DC, which the pictures are made compatible with.
bool BuildKeypadPicture(HDC hdc, int table) {
  HBITMAP& picture = KeypadPictures[table];
  picture = CreateCompatibleBitmap(hdc, KeypadWidth(), KeypadHeight());
  if (!picture) return false;
  HGDIOBJ kept = SelectObject(KeypadDC, picture);
  // A memory DC's device (0, 0) is its screen (0, 0): the brush origin in client coordinates gives the
  // pattern the phase the window's own paint gives it.
  FillKeypadBackground(KeypadDC, BrushOrigin());
  DrawKeys(KeypadDC, table ? ShiftedLabels : NormalLabels);
  SelectObject(KeypadDC, kept);
  return true;
}

// The DC the pictures are drawn into, and where the label bands lie in them.
void BuildKeypadDC(HDC hdc) {
  KeypadDC = CreateCompatibleDC(hdc);
  if (!KeypadDC) return;
  // Each label is one line of the font's full height, centred in its key as DrawText centres it.
  HGDIOBJ keptFont = SelectObject(KeypadDC, GetStockObject(OEM_FIXED_FONT));
  TEXTMETRIC metrics;
  int16_t lineHeight = GetTextMetrics(KeypadDC, &metrics) ? metrics.tmHeight : KeypadHeight();
  SelectObject(KeypadDC, keptFont);
  auto band = [lineHeight](RECT key) {
    int16_t top = int16_t(key.top + (key.bottom - key.top - lineHeight) / 2);
    return RECT{0, top, KeypadWidth(), int16_t(top + lineHeight)};
  };
  for (int row = 0; row < 6; ++row) LabelBands[row] = band(KeyRect(row, 8));
  LabelBands[6] = band(EnterRect());
}

// Makes what showing the keypad with the current label table needs: the key faces, and with `draw` its
// picture if there is none yet. False when there is no picture to copy (after a picture could not be
// made, there is none for either table from then on).
bool PrepareKeypad(HDC hdc, bool draw) {
  if (FacesPending) {
    BuildKeyFaces();
    BuildKeypadDC(hdc);
    FacesPending = 0;
  }
  if (!KeypadDC) return false;
  const int table = ShiftFlag != 0 ? 1 : 0;
  if (KeypadPictures[table]) return true;
  if (draw && BuildKeypadPicture(hdc, table)) return true;
  if (draw) FreeKeypadPictures();
  return false;
}

// Copies `areas` of the keypad's picture for the current label table (drawn first with `draw`); without
// the picture, draws the keys (their faces and labels) over what the window shows.
void ShowKeypad(HDC hdc, const RECT* areas, int count, bool draw) {
  const bool shifted = ShiftFlag != 0;
  if (!PrepareKeypad(hdc, draw)) return DrawKeys(hdc, shifted ? ShiftedLabels : NormalLabels);
  HGDIOBJ kept = SelectObject(KeypadDC, KeypadPictures[shifted ? 1 : 0]);
  for (const RECT* area = areas; area < areas + count; ++area) {
    BitBlt(hdc, area->left, area->top, area->right - area->left, area->bottom - area->top, KeypadDC,
           area->left, area->top, SRCCOPY);
  }
  SelectObject(KeypadDC, kept);
}

}  // namespace

void FreeKeypadPictures() {
  if (KeypadDC) DeleteDC(KeypadDC);
  for (HBITMAP& picture : KeypadPictures) {
    if (picture) DeleteObject(picture);
    picture = HBITMAP();
  }
  KeypadDC = HDC();
}

void PaintWindow(HWND hwnd, HDC hdc) {
  if (!PrepareKeypad(hdc, false)) {
    // Key (0, 0)'s corner gets the pattern phase that every face has at its own corner, so the faces'
    // corners continue the background seamlessly (on a monochrome screen the pattern would show a seam).
    POINT origin = BrushOrigin();
    ClientToScreen(hwnd, &origin);
    FillKeypadBackground(hdc, origin);
  }
  PaintKeypad(hdc);
}

void PaintKeypad(HDC hdc) {
  // The picture holds the background between the keys too, the same pixels the window has there.
  const RECT whole{0, 0, KeypadWidth(), KeypadHeight()};
  ShowKeypad(hdc, &whole, 1, false);
}

void PaintKeyLabels(HDC hdc) { ShowKeypad(hdc, LabelBands, LabelBandCount, true); }

void PaintDisplay(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  SelectObject(hdc, WhiteBrush);
  PatBlt(hdc, DisplayRect.left, DisplayRect.top, DisplayRect.right - DisplayRect.left,
         DisplayRect.bottom - DisplayRect.top, PATCOPY);

  char annunciators[50];
  BuildAnnunciators(annunciators, sizeof annunciators);
  if (annunciators[0] != '\0') {
    DrawText(hdc, annunciators, -1, &DisplayRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }

  if (ErrorId != 0) {
    // A message is never cut at the panel's edge; a number is (it may be longer than the panel is wide).
    char message[29];
    if (LoadString(AppInstance, ErrorId, message, sizeof message) != 0) {
      DrawText(hdc, message, -1, &DisplayRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  } else {
    DrawText(hdc, DisplayText, -1, &DisplayRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  ReleaseDC(hwnd, hdc);
}
