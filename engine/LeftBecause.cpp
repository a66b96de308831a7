// The words for why a file was left.
#include "engine/LeftBecause.h"

namespace brisora {

// Returns a string literal for each of the six reasons, so the pointer stays valid for the whole
// program and callers neither copy nor free it.
const char* ReasonText(LeftBecause reason) {
    switch (reason) {
        case LeftBecause::OutsideCache:
            return "outside the browser's cache folders";
        case LeftBecause::NotAFile:
            return "not a file";
        case LeftBecause::NotExamined:
            return "could not be examined";
        case LeftBecause::InUse:
            return "in use by another program";
        case LeftBecause::AccessDenied:
            return "access denied";
        case LeftBecause::NotReached:
            return "not reached: the clean was stopped";
    }
    // Reached only when reason holds a value outside the listed enumerators, such as one cast from
    // an integer; it falls back to the NotExamined wording.
    return "could not be examined";
}

}  // namespace brisora
