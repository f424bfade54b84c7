// The menu, accelerator table, About dialog template and string table, and the set that gathers them.
#include "resources/resources.h"

namespace {

const MenuItemResource EditItems[] = {
    {"&Copy\tCtrl+Ins", IDM_COPY},
    {"&Paste\tShift+Ins", IDM_PASTE},
};
const MenuItemResource HelpItems[] = {
    {"About Tallix...", IDM_ABOUT},
};
const MenuPopupResource MenuPopups[] = {
    {"&Edit", EditItems, 2},
    {"&Help", HelpItems, 1},
};
const MenuResource Menus[] = {
    {nullptr, 1, MenuPopups, 2},
};

// The keys the Edit menu shows beside its items: Ctrl+Insert copies and Shift+Insert pastes, so that a
// user who presses what the menu says never overwrites the clipboard meant for pasting. The About box
// has no key; it opens from the Help menu.
const AccelEntryResource AccelEntries[] = {
    {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY},
    {FVIRTKEY | FSHIFT, VK_INSERT, IDM_PASTE},
};
const AccelTableResource AccelTables[] = {
    {"accel", 0, AccelEntries, 2},
};

constexpr DWORD StaticCentred = WS_CHILD | WS_VISIBLE | SS_CENTER;
const DialogItemResource AboutItems[] = {
    {"STATIC", StaticCentred, 24, 8, 98, 8, -1, "RPN Scientific"},
    {"STATIC", StaticCentred, 24, 19, 98, 8, -1, "Tallix Calculator"},
    {"STATIC", StaticCentred, 24, 30, 98, 8, -1, "Version 3.00"},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 46, 102, 30, 14, IDOK, "OK"},
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_ICON, 8, 8, 16, 16, -1, "TALLIX"},
};
const DialogResource Dialogs[] = {
    {"About", 0, WS_POPUP | WS_CAPTION, 85, 58, 122, 124, "About Tallix...", AboutItems, 5},
};

// 1 is loaded at start-up as a check that the module's strings are there; 100 to 107 are the ErrorId
// messages the display panel shows.
const StringResource Strings[] = {
    {1, "Calculator"},
    {100, "Divide by 0"},
    {101, "Square Root(X < 0)"},
    {102, "Domain Error"},
    {103, "Singularity Error"},
    {104, "Overflow Error"},
    {105, "Partial Precision Loss"},
    {106, "Total Precision Loss"},
    {107, "UnderFlow Error"},
};

}  // namespace

const ResourceSet TallixResources = {
    Menus,       1,
    AccelTables, 1,
    Dialogs,     1,
    Strings,     int(sizeof Strings / sizeof Strings[0]),
    &TallixIcon, 1,
    &KeypadCursorResource, 1,
};
