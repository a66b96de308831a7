// ASCII lower case: the same on every platform.
#include "platform/TextCase.h"

namespace brisora {

std::string AsciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace brisora
