// Modal dialog boxes built from the registered templates: static texts, icons and push buttons on a
// white window of its own, with the keyboard interface of a dialog (Enter, Escape, Space on the focused
// button).
#include <strings.h>

#include "user/user_internal.h"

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

bool IsClass(const DialogItemResource& item, const char* name) {
  return item.className && strcasecmp(item.className, name) == 0;
}
bool IsButton(const DialogItemResource& item) { return IsClass(item, "BUTTON"); }
DWORD Kind(const DialogItemResource& item) { return item.style & 0x0F; }

DialogExtra* ExtraOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && w->kind == WindowKind::Dialog ? static_cast<DialogExtra*>(w->extra.get()) : nullptr;
}

const DialogResource* FindTemplate(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = Resources();
  if (!IsModuleInstance(instance) || !set) return nullptr;
  for (int i = 0; i < set->dialogCount; ++i) {
    if (NameMatches(set->dialogs[i].name, set->dialogs[i].id, name)) return &set->dialogs[i];
  }
  return nullptr;
}

int ButtonAt(const DialogExtra& d, POINT p) {
  for (size_t i = 0; i < d.controls.size(); ++i) {
    if (IsButton(*d.controls[i].item) && PtInRect(&d.controls[i].rect, p)) return int(i);
  }
  return -1;
}

void PaintControl(HDC hdc, const DialogExtra& d, size_t index) {
  const Control& c = d.controls[index];
  const DialogItemResource& item = *c.item;
  const char* text = item.text ? item.text : "";
  if (IsButton(item)) {
    bool pressed = int(index) == d.pressed && d.pressedInside;
    DrawPushButton(hdc, c.rect, text, Kind(item) == BS_DEFPUSHBUTTON, pressed);
  } else if (IsClass(item, "STATIC") && Kind(item) == SS_ICON) {
    if (HICON icon = LoadIcon(d.instance, text)) DrawIcon(hdc, c.rect.left, c.rect.top, icon);
  } else if (IsClass(item, "STATIC")) {
    UINT align = Kind(item) == SS_CENTER ? DT_CENTER : Kind(item) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    RECT r = c.rect;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    // Not clipped to the control: a text a little wider than its control stays whole, as the eye expects.
    DrawText(hdc, text, -1, &r, align | DT_SINGLELINE | DT_NOCLIP);
  }
}

void RedrawButton(HWND hwnd, size_t index) {
  DialogExtra* d = ExtraOf(hwnd);
  if (!d) return;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  PaintControl(hdc, *d, index);
  ReleaseDC(hwnd, hdc);
}

// The dialog class's window procedure: the program's dialog procedure sees each message first, and what
// it leaves (returns FALSE for) gets the dialog's default handling.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogExtra* d = ExtraOf(hwnd);
  if (!d) return 0;
  if (d->proc && d->proc(hwnd, message, wParam, lParam)) return TRUE;
  d = ExtraOf(hwnd);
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
        RedrawButton(hwnd, size_t(d->focus));
      }
      return 0;
    case WM_KEYUP: {
      if (wParam != VK_SPACE || !d->pressedBySpace) return 0;
      int index = d->pressed;
      d->pressed = -1;
      d->pressedInside = d->pressedBySpace = false;
      RedrawButton(hwnd, size_t(index));
      SendMessage(hwnd, WM_COMMAND, WPARAM(d->controls[size_t(index)].item->id), 0);
      return 0;
    }
    case WM_KILLFOCUS:
      // Space went down here and will come up elsewhere: the button comes up without acting.
      if (d->pressedBySpace) {
        int index = d->pressed;
        d->pressed = -1;
        d->pressedInside = d->pressedBySpace = false;
        RedrawButton(hwnd, size_t(index));
      }
      return 0;
    case WM_LBUTTONDOWN: {
      if (d->pressedBySpace) return 0;
      int hit = ButtonAt(*d, MAKEPOINT(lParam));
      if (hit >= 0) {
        d->pressed = hit;
        d->pressedInside = true;
        RedrawButton(hwnd, size_t(hit));
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (d->pressed >= 0 && !d->pressedBySpace) {
        bool inside = ButtonAt(*d, MAKEPOINT(lParam)) == d->pressed;
        if (inside != d->pressedInside) {
          d->pressedInside = inside;
          RedrawButton(hwnd, size_t(d->pressed));
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (d->pressed < 0 || d->pressedBySpace) return 0;
      int index = d->pressed;
      bool clicked = ButtonAt(*d, MAKEPOINT(lParam)) == index;
      d->pressed = -1;
      d->pressedInside = false;
      RedrawButton(hwnd, size_t(index));
      // A button acts when the mouse is released over it, so a press can still be taken back.
      if (clicked) SendMessage(hwnd, WM_COMMAND, WPARAM(d->controls[size_t(index)].item->id), 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        for (size_t i = 0; i < d->controls.size(); ++i) PaintControl(hdc, *d, i);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int ToPixelsX(int units) { return units * SystemFontMetrics().tmAveCharWidth / 4; }
int ToPixelsY(int units) { return units * SystemFontMetrics().tmHeight / 8; }

}  // namespace

}  // namespace user

using namespace user;

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, FARPROC proc) {
  if (!Started()) return -1;
  const DialogResource* t = FindTemplate(instance, name);
  if (!t) return -1;
  Window* ownerWindow = FindWindowRecord(owner);
  // The template's position counts from the owner's client area, below its menu bar.
  POINT position{};
  if (ownerWindow) {
    position = POINT{int16_t(ownerWindow->clientX + ToPixelsX(t->x)),
                     int16_t(ownerWindow->clientY + ToPixelsY(t->y))};
  }
  Window* w = CreateWindowRecord(WindowKind::Dialog, t->caption ? t->caption : "", t->style, DialogWindowProc,
                                 HBRUSH(GetStockObject(WHITE_BRUSH)), ArrowCursor(), HMENU(),
                                 ToPixelsX(t->cx), ToPixelsY(t->cy), ownerWindow ? ownerWindow->native : 0,
                                 position);
  if (!w) return -1;
  auto extra = std::make_unique<DialogExtra>();
  extra->proc = reinterpret_cast<DLGPROC>(proc);
  extra->instance = instance;
  bool defaultFound = false;
  for (int i = 0; i < t->itemCount; ++i) {
    const DialogItemResource& item = t->items[i];
    RECT r{int16_t(ToPixelsX(item.x)), int16_t(ToPixelsY(item.y)), int16_t(ToPixelsX(item.x + item.cx)),
           int16_t(ToPixelsY(item.y + item.cy))};
    extra->controls.push_back(Control{&item, r});
    if (!defaultFound && IsButton(item) && Kind(item) == BS_DEFPUSHBUTTON) {
      extra->defaultId = item.id;
      defaultFound = true;
    }
    if (extra->focus < 0 && IsButton(item) && (item.style & WS_TABSTOP)) extra->focus = i;
  }
  w->extra = std::move(extra);
  HWND dialog = w->handle;

  std::vector<HWND> disabled = ownerWindow ? DisableForModal(owner) : std::vector<HWND>();
  SendMessage(dialog, WM_INITDIALOG, 0, 0);
  if (IsWindow(dialog) && !w->modalEnded) ShowWindow(dialog, SW_SHOW);
  int result = RunModalLoop(dialog, IDCANCEL);
  // The owner is enabled again before the dialog goes, so that it is the one that takes input next.
  ReenableAfterModal(disabled);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

void EndDialog(HWND dialog, int result) {
  Window* w = FindWindowRecord(dialog);
  if (!w || w->kind != WindowKind::Dialog) return;
  w->modalEnded = true;
  w->modalResult = result;
}

std::vector<PlatformControl> PlatformControls(HWND hwnd) {
  std::vector<PlatformControl> controls;
  if (MessageBoxControls(hwnd, &controls)) return controls;
  DialogExtra* d = ExtraOf(hwnd);
  for (const Control& c : d ? d->controls : std::vector<Control>()) {
    const DialogItemResource& item = *c.item;
    bool button = IsButton(item);
    if (!button && (!IsClass(item, "STATIC") || Kind(item) == SS_ICON)) continue;
    controls.push_back({button, PlatformTextToUtf8(StripMnemonic(item.text ? item.text : "").c_str()), c.rect});
  }
  return controls;
}
