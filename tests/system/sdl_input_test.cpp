// The SDL backend's pure parts: key and modifier translation, the choice of scale, and mouse positions
// divided back to program pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "backend.h"
#include "sdl_input.h"

namespace {

TEST(SdlVirtualKey, MapsTheKeysTheProgramUses) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    uint16_t key;
  } cases[] = {
      {SDLK_a, 0, 'A'},           {SDLK_z, KMOD_SHIFT, 'Z'},   {SDLK_0, 0, '0'},
      {SDLK_9, 0, '9'},           {SDLK_RETURN, 0, 0x0D},      {SDLK_KP_ENTER, 0, 0x0D},
      {SDLK_ESCAPE, 0, 0x1B},     {SDLK_TAB, 0, 0x09},         {SDLK_SPACE, 0, 0x20},
      {SDLK_INSERT, 0, 0x2D},     {SDLK_LEFT, 0, 0x25},        {SDLK_UP, 0, 0x26},
      {SDLK_RIGHT, 0, 0x27},      {SDLK_DOWN, 0, 0x28},        {SDLK_F1, 0, 0x70},
      {SDLK_F4, 0, 0x73},         {SDLK_F10, 0, 0x79},         {SDLK_F12, 0, 0x7B},
      {SDLK_LALT, 0, 0x12},       {SDLK_RALT, 0, 0x12},        {SDLK_LSHIFT, 0, 0x10},
      {SDLK_RCTRL, 0, 0x11},      {SDLK_BACKSPACE, 0, 0x08},   {SDLK_DELETE, 0, 0x2E},
      // The keypad: cursor keys with num lock off, digits with it on.
      {SDLK_KP_0, 0, 0x2D},       {SDLK_KP_0, KMOD_NUM, 0x60}, {SDLK_KP_4, 0, 0x25},
      {SDLK_KP_9, KMOD_NUM, 0x69}, {SDLK_KP_PERIOD, 0, 0x2E},  {SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
      {SDLK_KP_PLUS, 0, 0x6B},
      // The punctuation of a US keyboard has its OEM codes; a key of another layout that stands for a
      // character shares one code, so that what it types still arrives.
      {SDLK_COMMA, 0, 0xBC},      {SDLK_EQUALS, 0, 0xBB},      {SDLK_MINUS, 0, 0xBD},
      {SDLK_PERIOD, 0, 0xBE},     {SDLK_SLASH, 0, 0xBF},       {SDLK_QUOTE, 0, 0xDE},
      {SDLK_PLUS, 0, 0xDF},       {SDLK_CARET, 0, 0xDF},       {SDLK_LESS, 0, 0xDF},
      // Keys the program has no code for are not reported.
      {SDLK_LGUI, 0, 0},          {SDLK_VOLUMEUP, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SdlVirtualKey(c.sym, c.mod), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

TEST(FirstUtf8Character, TakesOneWellFormedCharacter) {
  EXPECT_EQ(FirstUtf8Character("+"), U'+');
  EXPECT_EQ(FirstUtf8Character("^x"), U'^');
  EXPECT_EQ(FirstUtf8Character("\xC3\xA9"), U'\u00E9');
  EXPECT_EQ(FirstUtf8Character("\xE2\x82\xAC"), U'\u20AC');
  EXPECT_EQ(FirstUtf8Character("\xF0\x9F\x98\x80"), U'\U0001F600');
  for (const char* bad : {"", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "\x80"}) {
    EXPECT_EQ(FirstUtf8Character(bad), 0u) << "overlong, cut off, surrogate or stray bytes";
  }
  EXPECT_EQ(FirstUtf8Character(nullptr), 0u);
}

TEST(SdlModifiers, EitherSideCounts) {
  EXPECT_EQ(SdlModifiers(0), 0);
  EXPECT_EQ(SdlModifiers(KMOD_LSHIFT), BackendShift);
  EXPECT_EQ(SdlModifiers(KMOD_RSHIFT | KMOD_RCTRL), BackendShift | BackendCtrl);
  EXPECT_EQ(SdlModifiers(KMOD_LALT | KMOD_NUM | KMOD_CAPS), BackendAlt);
}

TEST(ChooseSdlScale, SettingFirstThenDensity) {
  struct Case {
    const char* setting;
    float dpi;
    int scale;
    bool ignored;
  } cases[] = {
      {nullptr, 96, 1, false}, {nullptr, 100, 1, false}, {nullptr, 143, 1, false},
      {nullptr, 144, 2, false}, {nullptr, 192, 2, false}, {nullptr, 288, 3, false},
      {nullptr, 0, 1, false},   {nullptr, -1, 1, false},  {nullptr, 5000, 8, false},
      // Densities far past any screen's give the largest scale, not whatever rounding them yields.
      {nullptr, 1e21f, 8, false}, {nullptr, HUGE_VALF, 8, false}, {nullptr, NAN, 1, false},
      {"", 192, 2, false},      {"1", 192, 1, false},     {"3", 96, 3, false},
      {"8", 96, 8, false},      {"0", 192, 2, true},      {"9", 96, 1, true},
      {"2x", 96, 1, true},      {"big", 192, 2, true},    {"-2", 96, 1, true},
  };
  for (const Case& c : cases) {
    bool ignored = !c.ignored;
    EXPECT_EQ(ChooseSdlScale(c.setting, c.dpi, &ignored), c.scale) << (c.setting ? c.setting : "unset") << " " << c.dpi;
    EXPECT_EQ(ignored, c.ignored) << (c.setting ? c.setting : "unset");
  }
}

TEST(FitSdlScale, TheLargestScaleUpToTheRequestThatFitsTheScreen) {
  struct Case {
    int scale, width, height, usableWidth, usableHeight, fitted;
  } cases[] = {
      {2, 398, 180, 1024, 768, 2},   // fits as asked
      {8, 398, 180, 1024, 768, 2},   // the width limits
      {4, 398, 180, 3840, 700, 3},   // the height limits (a panel takes part of the screen)
      {3, 398, 180, 1194, 540, 3},   // exactly the usable area
      {3, 398, 180, 1193, 540, 2},
      {1, 398, 180, 300, 100, 1},    // not even 1 fits: 1 all the same
      {5, 398, 180, 300, 100, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitSdlScale(c.scale, c.width, c.height, c.usableWidth, c.usableHeight), c.fitted)
        << c.scale << " in " << c.usableWidth << " x " << c.usableHeight;
}

TEST(XftDpi, ReadsTheDesktopsSettingFromTheResources) {
  struct Case {
    const char* resources;
    float dpi;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"Xft.dpi:\t192\n", 192},
      {"Xft.dpi: 144", 144},
      {"Xcursor.theme:\tAdwaita\nXft.dpi:\t120.5\nXft.hinting:\t1\n", 120.5f},
      {"Xft.dpix:\t192\n", 0},
      {"Emacs.Xft.dpi:\t192\n", 0},
      {"Xft.dpi:\tbig\n", 0},
      {"Xft.dpi:\t-96\n", 0},
      {"Xft.dpi:\t1e39\n", HUGE_VALF},   // past a float's range: infinitely dense
  };
  for (const Case& c : cases) EXPECT_EQ(XftDpi(c.resources), c.dpi) << (c.resources ? c.resources : "null");
}

TEST(ToProgramPixels, RoundsDownOnBothSidesOfTheWindow) {
  struct Case {
    int window, scale, program;
  } cases[] = {{0, 1, 0}, {7, 1, 7}, {-3, 1, -3}, {0, 2, 0}, {1, 2, 0}, {2, 2, 1},
               {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}, {8, 3, 2}, {-1, 3, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ToProgramPixels(c.window, c.scale), c.program) << c.window << " / " << c.scale;
}

TEST(Utf8Prefix, CutsClipboardTextBetweenCharacters) {
  struct Case {
    const char* text;
    size_t limit, kept;
  } cases[] = {
      {"12345", 10, 5}, {"12345", 5, 5}, {"12345", 3, 3}, {"", 0, 0},
      {"1\xE2\x82\xAC", 4, 4},   // the euro sign fits whole
      {"1\xE2\x82\xAC", 3, 1},   // and is not split
      {"1\xE2\x82\xAC", 2, 1},
      {"\xF0\x9F\x98\x80x", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.limit), c.kept) << c.text << " / " << c.limit;
}

}  // namespace
