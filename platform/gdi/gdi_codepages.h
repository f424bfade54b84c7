// Byte to Unicode for the character sets of the two stock fonts (tables in gdi_codepages.cpp).
#ifndef TALLIX_PLATFORM_GDI_CODEPAGES_H
#define TALLIX_PLATFORM_GDI_CODEPAGES_H

namespace gdi {

char32_t windows1252(unsigned char byte);   // the system font's set
char32_t codePage437(unsigned char byte);   // the OEM fixed font's set, graphic characters included

}  // namespace gdi

#endif  // TALLIX_PLATFORM_GDI_CODEPAGES_H
