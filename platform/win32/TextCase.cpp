// Locale lower case and order on Windows: the user's ANSI code page and locale, as the shell uses them.
#include <windows.h>

#include <climits>

#include "platform/TextCase.h"

namespace brisora {

std::string LocaleLowerCase(std::string_view text) {
    std::string out(text);
    if (!out.empty()) CharLowerBuffA(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

int CompareLocaleNoCase(std::string_view a, std::string_view b) {
    // Explicit lengths: the texts need no terminator and may hold NUL bytes.
    if (a.size() <= INT_MAX && b.size() <= INT_MAX) {
        const int result = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                          b.data(), static_cast<int>(b.size()));
        if (result != 0) return result - CSTR_EQUAL;
    }
    // The call failed (it never does for valid lengths): order by the lowered bytes instead.
    const std::string lowerA = LocaleLowerCase(a), lowerB = LocaleLowerCase(b);
    return lowerA < lowerB ? -1 : lowerA > lowerB ? 1 : 0;
}

}  // namespace brisora
