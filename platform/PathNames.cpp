// Dot segments resolved by name.
#include "platform/PathNames.h"

#include <vector>

namespace brisora {

// Splits `rest` at each separator and keeps a stack of segments: empty and "." segments are
// skipped, and ".." pops the last segment or does nothing when none is left. Example: root "C:",
// rest "a\.\b\..\c" and separator '\' give "C:\a\c"; rest ".." gives "C:\".
std::string JoinResolvingDots(std::string_view root, std::string_view rest, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t found = rest.find(separator, start);
        const std::size_t end = found == std::string_view::npos ? rest.size() : found;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full(root);
    for (const std::string_view part : parts) {
        full += separator;
        full += part;
    }
    return parts.empty() ? full + separator : full;
}

}  // namespace brisora
