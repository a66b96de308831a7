// Locale lower case on Windows: the user's ANSI code page, as the shell lowers text.
#include <windows.h>

#include "platform/TextCase.h"

namespace brisora {

std::string LocaleLowerCase(std::string_view text) {
    std::string out(text);
    if (!out.empty()) CharLowerBuffA(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

}  // namespace brisora
