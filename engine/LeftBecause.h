// Why a clean leaves a file where it is: shared by the plan, the run's result and their words.
#pragma once

#include <cstddef>

namespace brisora {

// Why a clean leaves a file, and its cache entries, exactly as they are. The plan decides the
// first three before anything is removed; the others are found at the file's turn or come
// from the way the run ended.
enum class LeftBecause {
    OutsideCache,  // the name leads out of the cache's folders (a ".." segment, a link)
    NotAFile,      // a folder, a device or a pipe
    NotExamined,   // it could not be looked at (access denied)
    InUse,         // another program holds it
    AccessDenied,  // the system refused to let it be written or deleted
    NotReached,    // the run ended before its turn (STOP, log-off, "No", an error)
};
inline constexpr std::size_t LeftBecauseCount = 6;

// A few words for the user: "outside the browser's cache folders", ...
const char* ReasonText(LeftBecause reason);

}  // namespace brisora
