// Byte to Unicode for the platform's two character sets, and Windows-1252 to and from UTF-8.
#ifndef TALLIX_PLATFORM_CODEPAGE_H
#define TALLIX_PLATFORM_CODEPAGE_H

#include <string>
#include <string_view>

namespace codepage {

// The system font's set; the five undefined bytes keep their C1 control codes.
char32_t Windows1252ToUnicode(unsigned char byte);
// The OEM fixed font's set, graphic characters included.
char32_t CodePage437ToUnicode(unsigned char byte);

// The Windows-1252 byte of a Unicode character; false when the set has none for it.
bool UnicodeToWindows1252(char32_t code, unsigned char* byte);

std::string Windows1252ToUtf8(std::string_view text);
std::string CodePage437ToUtf8(std::string_view text);
// Characters outside Windows-1252 become '?' (except the minus sign U+2212, which becomes '-'), and so
// does every byte that starts no well-formed UTF-8 character.
std::string Utf8ToWindows1252(std::string_view utf8);
// Well-formed UTF-8: every byte that starts no well-formed character becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace codepage

#endif  // TALLIX_PLATFORM_CODEPAGE_H
