// Path text without a file system: "." and ".." resolved by name, as Windows resolves them
// (a link is never followed, so this says where a name points, not where a file lies).
#pragma once

#include <string>
#include <string_view>

namespace brisora {

// `root` (e.g. "/" or "C:") followed by the segments of `rest` with "." dropped and ".." taking
// away the segment before it (never the root), joined by `separator`; the root and a separator
// alone when nothing remains.
std::string JoinResolvingDots(std::string_view root, std::string_view rest, char separator);

}  // namespace brisora
