// Resource data as a program registers it with the platform: menus, accelerator tables, dialog templates,
// string tables, icons and cursors, each a plain constant table in the program's own folder. LoadMenu,
// LoadAccelerators, DialogBox, LoadString, LoadIcon and LoadCursor (win16.h) read what is registered here.
//
// Names: a resource has either a text name (matched without regard to case) or a number (matched with
// MAKEINTRESOURCE(number)); `name` is nullptr for a numbered one.
#ifndef TALLIX_WIN16RES_H
#define TALLIX_WIN16RES_H

#include "win16.h"

struct MenuItemResource {
  const char* text;  // "&Copy\tCtrl+Ins": & marks the mnemonic, the part from the tab on is right-aligned
  UINT command;      // WM_COMMAND wParam
};

struct MenuPopupResource {
  const char* text;  // "&Edit"
  const MenuItemResource* items;
  int itemCount;
};

struct MenuResource {
  const char* name;
  UINT id;
  const MenuPopupResource* popups;
  int popupCount;
};

struct AccelEntryResource {
  BYTE flags;    // FVIRTKEY with FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key;      // virtual key (with FVIRTKEY) or character
  WORD command;  // WM_COMMAND wParam
};

struct AccelTableResource {
  const char* name;
  UINT id;
  const AccelEntryResource* entries;
  int entryCount;
};

// One control of a dialog template, in dialog units (a quarter of the system font's average character
// width horizontally, an eighth of its height vertically).
struct DialogItemResource {
  const char* className;  // "STATIC" or "BUTTON"
  DWORD style;            // WS_* with SS_CENTER, SS_ICON, BS_DEFPUSHBUTTON, ...
  int16_t x, y, cx, cy;
  int16_t id;             // -1 for statics
  const char* text;       // the text, or for SS_ICON the icon resource's name
};

struct DialogResource {
  const char* name;
  UINT id;
  DWORD style;            // WS_POPUP | WS_CAPTION ...
  int16_t x, y, cx, cy;   // relative to the owner's client area
  const char* caption;
  const DialogItemResource* items;
  int itemCount;
};

struct StringResource {
  UINT id;
  const char* text;  // Windows-1252
};

// An image as readable text art: `height` rows of `width` characters each.
//   '.'          transparent (screen shows through)
//   '~'          screen inverted (cursors and monochrome icons only)
//   '#' and '+'  black and white (monochrome images)
//   '0'..'9', 'a'..'f'  an index into the 16-colour palette below (colour images)
// Palette: 0 black, 1 dark red, 2 dark green, 3 dark yellow, 4 dark blue, 5 dark magenta, 6 dark cyan,
// 7 light grey, 8 dark grey, 9 red, a green, b yellow, c blue, d magenta, e cyan, f white.
struct ImageResource {
  int16_t width, height;
  int16_t bitsPerPixel;  // 1 or 4
  int16_t colours;       // 2, 8 or 16
  const char* const* rows;
};

struct IconResource {
  const char* name;
  UINT id;
  const ImageResource* images;  // the platform picks the one that suits the screen best
  int imageCount;
};

struct CursorResource {
  const char* name;
  UINT id;
  ImageResource image;  // monochrome
  int16_t hotX, hotY;
};

struct ResourceSet {
  const MenuResource* menus;
  int menuCount;
  const AccelTableResource* accelTables;
  int accelTableCount;
  const DialogResource* dialogs;
  int dialogCount;
  const StringResource* strings;
  int stringCount;
  const IconResource* icons;
  int iconCount;
  const CursorResource* cursors;
  int cursorCount;
};

// Makes `resources` the module's resources (the set must outlive the program's use of them). A later call
// replaces the earlier set.
void RegisterResources(const ResourceSet* resources);

#endif  // TALLIX_WIN16RES_H
