// The system's locale-aware lower case and order for 8-bit text (site names, file extensions).
#pragma once

#include <string>
#include <string_view>

namespace brisora {

// Windows: CharLowerBuffA in the user's ANSI code page. Elsewhere a fixed rule that matches
// Windows-1252 (Western European): A-Z, the Latin-1 capitals 0xC0-0xDE except the
// multiplication sign 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F (S, OE, Z with caron, Y with diaeresis).
std::string LocaleLowerCase(std::string_view text);

// The locale's case-insensitive order: negative, 0 or positive as a sorts before, with or after b;
// 0 only for texts that differ at most in case. Windows: CompareStringA(LOCALE_USER_DEFAULT,
// NORM_IGNORECASE). Elsewhere a stand-in for Windows-1252 with the same main rules: punctuation
// before digits before letters; hyphen and apostrophe weigh only when the rest ties ("coop" <
// "co-op" < "cop"); accented letters sort beside their base letter and after it when the rest
// ties; case counts for nothing. Windows's exact weights of punctuation and symbols differ.
int CompareLocaleNoCase(std::string_view a, std::string_view b);

// Only A-Z change.
std::string AsciiLowerCase(std::string_view text);

}  // namespace brisora
