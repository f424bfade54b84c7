// Modal dialog boxes built from the registered templates: static texts, icons and push buttons on a
// white window of its own, with the keyboard interface of a dialog (Enter, Escape, Space on the focused
// button).
#include <strings.h>

#include <cassert>

#include "user/button.h"
#include "user/cursor_icon.h"
#include "user/modal.h"
#include "user/resources.h"
#include "user/session.h"
#include "user/text.h"
#include "user/window_registry.h"

namespace user {

namespace {

struct Control {
  const DialogItemResource* item;
  RECT rect;   // client pixels
};

struct DialogExtra : WindowExtra {
  DLGPROC proc = nullptr;
  HINSTANCE instance;
  std::vector<Control> controls;
  int defaultId = IDOK;
  // The control with the keyboard focus: the first push button that is a tab stop, as a dialog opens
  // with the focus there; -1 for none.
  int focus = -1;
  int pressed = -1;          // the button held down (by the mouse or by Space), -1 for none
  bool pressedInside = false;
  bool pressedBySpace = false;
};

bool isClass(const DialogItemResource& item, const char* name) {
  return item.className && strcasecmp(item.className, name) == 0;
}
bool isButton(const DialogItemResource& item) { return isClass(item, "BUTTON"); }
DWORD controlKind(const DialogItemResource& item) { return item.style & 0x0F; }

DialogExtra* dialogExtra(HWND hwnd) { return extraOf<DialogExtra>(hwnd, WindowKind::Dialog); }

const DialogResource* findTemplate(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = resources();
  if (!isModuleInstance(instance) || !set) return nullptr;
  for (int i = 0; i < set->dialogCount; ++i) {
    if (nameMatches(set->dialogs[i].name, set->dialogs[i].id, name)) return &set->dialogs[i];
  }
  return nullptr;
}

int buttonAt(const DialogExtra& d, POINT p) {
  for (size_t i = 0; i < d.controls.size(); ++i) {
    if (isButton(*d.controls[i].item) && PtInRect(&d.controls[i].rect, p)) return int(i);
  }
  return -1;
}

void paintControl(HDC hdc, const DialogExtra& d, size_t index) {
  assert(index < d.controls.size());
  const Control& c = d.controls[index];
  const DialogItemResource& item = *c.item;
  const char* text = item.text ? item.text : "";
  if (isButton(item)) {
    bool pressed = int(index) == d.pressed && d.pressedInside;
    drawPushButton(hdc, c.rect, text, controlKind(item) == BS_DEFPUSHBUTTON, pressed);
  } else if (isClass(item, "STATIC") && controlKind(item) == SS_ICON) {
    if (HICON icon = LoadIcon(d.instance, text)) DrawIcon(hdc, c.rect.left, c.rect.top, icon);
  } else if (isClass(item, "STATIC")) {
    UINT align = controlKind(item) == SS_CENTER ? DT_CENTER : controlKind(item) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    RECT r = c.rect;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    // Not clipped to the control: a text a little wider than its control stays whole, as the eye expects.
    DrawText(hdc, text, -1, &r, align | DT_SINGLELINE | DT_NOCLIP);
  }
}

void redrawButton(HWND hwnd, size_t index) {
  DialogExtra* d = dialogExtra(hwnd);
  if (!d) return;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  paintControl(hdc, *d, index);
  ReleaseDC(hwnd, hdc);
}

// The dialog class's window procedure: the program's dialog procedure sees each message first, and what
// it leaves (returns FALSE for) gets the dialog's default handling.
LRESULT dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogExtra* d = dialogExtra(hwnd);
  if (!d) return 0;
  if (d->proc && d->proc(hwnd, message, wParam, lParam)) return TRUE;
  d = dialogExtra(hwnd);
  if (!d) return 0;
  switch (message) {
    case WM_CLOSE:
      // The close button means Cancel; the dialog procedure decides what that does.
      SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) SendMessage(hwnd, WM_COMMAND, WPARAM(d->defaultId), 0);
      if (wParam == VK_ESCAPE) SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
      // Space holds the focused button down; it acts when Space is released, like a mouse click.
      if (wParam == VK_SPACE && d->focus >= 0 && d->pressed < 0) {
        d->pressed = d->focus;
        d->pressedInside = d->pressedBySpace = true;
        redrawButton(hwnd, size_t(d->focus));
      }
      return 0;
    case WM_KEYUP: {
      if (wParam != VK_SPACE || !d->pressedBySpace) return 0;
      int index = d->pressed;
      d->pressed = -1;
      d->pressedInside = d->pressedBySpace = false;
      redrawButton(hwnd, size_t(index));
      SendMessage(hwnd, WM_COMMAND, WPARAM(d->controls[size_t(index)].item->id), 0);
      return 0;
    }
    case WM_KILLFOCUS:
      // Space went down here and will come up elsewhere: the button comes up without acting.
      if (d->pressedBySpace) {
        int index = d->pressed;
        d->pressed = -1;
        d->pressedInside = d->pressedBySpace = false;
        redrawButton(hwnd, size_t(index));
      }
      return 0;
    case WM_LBUTTONDOWN: {
      if (d->pressedBySpace) return 0;
      int hit = buttonAt(*d, MAKEPOINT(lParam));
      if (hit >= 0) {
        d->pressed = hit;
        d->pressedInside = true;
        redrawButton(hwnd, size_t(hit));
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (d->pressed >= 0 && !d->pressedBySpace) {
        bool inside = buttonAt(*d, MAKEPOINT(lParam)) == d->pressed;
        if (inside != d->pressedInside) {
          d->pressedInside = inside;
          redrawButton(hwnd, size_t(d->pressed));
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (d->pressed < 0 || d->pressedBySpace) return 0;
      int index = d->pressed;
      bool clicked = buttonAt(*d, MAKEPOINT(lParam)) == index;
      d->pressed = -1;
      d->pressedInside = false;
      redrawButton(hwnd, size_t(index));
      // A button acts when the mouse is released over it, so a press can still be taken back.
      if (clicked) SendMessage(hwnd, WM_COMMAND, WPARAM(d->controls[size_t(index)].item->id), 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        for (size_t i = 0; i < d->controls.size(); ++i) paintControl(hdc, *d, i);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int toPixelsX(int units) { return units * systemFontMetrics().tmAveCharWidth / 4; }
int toPixelsY(int units) { return units * systemFontMetrics().tmHeight / 8; }

}  // namespace

}  // namespace user

using namespace user;

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, FARPROC proc) {
  if (!started()) return -1;
  const DialogResource* t = findTemplate(instance, name);
  if (!t) return -1;
  Window* ownerWindow = findWindowRecord(owner);
  // The template's position counts from the owner's client area, below its menu bar.
  POINT position{};
  if (ownerWindow) {
    position = POINT{int16_t(ownerWindow->clientX + toPixelsX(t->x)),
                     int16_t(ownerWindow->clientY + toPixelsY(t->y))};
  }
  Window* w = createWindowRecord(WindowKind::Dialog, t->caption ? t->caption : "", t->style, dialogWindowProc,
                                 HBRUSH(GetStockObject(WHITE_BRUSH)), arrowCursor(), HMENU(),
                                 toPixelsX(t->cx), toPixelsY(t->cy), ownerWindow ? ownerWindow->native : 0,
                                 position);
  if (!w) return -1;
  auto extra = std::make_unique<DialogExtra>();
  extra->proc = reinterpret_cast<DLGPROC>(proc);
  extra->instance = instance;
  bool defaultFound = false;
  for (int i = 0; i < t->itemCount; ++i) {
    const DialogItemResource& item = t->items[i];
    RECT r{int16_t(toPixelsX(item.x)), int16_t(toPixelsY(item.y)), int16_t(toPixelsX(item.x + item.cx)),
           int16_t(toPixelsY(item.y + item.cy))};
    extra->controls.push_back(Control{&item, r});
    if (!defaultFound && isButton(item) && controlKind(item) == BS_DEFPUSHBUTTON) {
      extra->defaultId = item.id;
      defaultFound = true;
    }
    if (extra->focus < 0 && isButton(item) && (item.style & WS_TABSTOP)) extra->focus = i;
  }
  w->extra = std::move(extra);
  HWND dialog = w->handle;

  std::vector<HWND> disabled = ownerWindow ? disableForModal(owner) : std::vector<HWND>();
  SendMessage(dialog, WM_INITDIALOG, 0, 0);
  return runModal(dialog, disabled, IDCANCEL);
}

void EndDialog(HWND dialog, int result) {
  Window* w = findWindowRecord(dialog);
  if (w && w->kind == WindowKind::Dialog) endModal(*w, result);
}

bool user::dialogControls(HWND hwnd, std::vector<PlatformControl>* controls) {
  DialogExtra* d = dialogExtra(hwnd);
  if (!d) return false;
  for (const Control& c : d->controls) {
    const DialogItemResource& item = *c.item;
    bool button = isButton(item);
    if (!button && (!isClass(item, "STATIC") || controlKind(item) == SS_ICON)) continue;
    controls->push_back({button, PlatformTextToUtf8(stripMnemonic(item.text ? item.text : "").c_str()), c.rect});
  }
  return true;
}
