// Measuring the system font and reading menu texts: the layout of menus, dialogs and message boxes
// rests on these. Stands on GDI alone.
#ifndef TALLIX_PLATFORM_USER_TEXT_H
#define TALLIX_PLATFORM_USER_TEXT_H

#include <string>

#include "win16.h"

namespace user {

const TEXTMETRIC& SystemFontMetrics();
int TextWidth(const std::string& text);   // single line, no prefix processing
std::string StripMnemonic(const std::string& text);   // "&Copy" -> "Copy", "&&" -> "&"
char MnemonicOf(const std::string& text);   // the upper-case letter after '&', 0 for none

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_TEXT_H
