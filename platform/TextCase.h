// The system's locale-aware lower case for 8-bit text (site names, file extensions).
#pragma once

#include <string>
#include <string_view>

namespace brisora {

// Windows: CharLowerBuffA in the user's ANSI code page. Elsewhere a fixed rule that matches
// Windows-1252 (Western European): A-Z, the Latin-1 capitals 0xC0-0xDE except the
// multiplication sign 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F (S, OE, Z with caron, Y with diaeresis).
std::string LocaleLowerCase(std::string_view text);

// Only A-Z change.
std::string AsciiLowerCase(std::string_view text);

}  // namespace brisora
