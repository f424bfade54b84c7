// Measuring the system font and reading menu texts: the layout of menus, dialogs and message boxes
// rests on these. Stands on GDI alone.
#ifndef TALLIX_PLATFORM_USER_TEXT_H
#define TALLIX_PLATFORM_USER_TEXT_H

#include <string>

#include "win16.h"

namespace user {

const TEXTMETRIC& systemFontMetrics();
int systemTextWidth(const std::string& text);   // single line, no prefix processing
std::string stripMnemonic(const std::string& text);   // "&Copy" -> "Copy", "&&" -> "&"
char mnemonicOf(const std::string& text);   // the upper-case letter after '&', 0 for none

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_TEXT_H
