// Parsing and printing of the console's trace-kind lists.
#include "cli/TraceKinds.h"

#include "cli/CommandLine.h"

namespace brisora::cli {

namespace {

// Ties a console kind name to its switch through a pointer to member, so one table serves both
// parsing and printing.
struct KindName {
    const char* name;
    bool KindSwitches::*on;
};

// The order of this table is the order in which KindsText prints the kinds.
constexpr KindName kKindNames[] = {{"pages", &KindSwitches::pages},
                                   {"images", &KindSwitches::images},
                                   {"other", &KindSwitches::other},
                                   {"cookies", &KindSwitches::cookies},
                                   {"history", &KindSwitches::history}};

}  // namespace

// Only turns switches on and never clears them, so the caller starts from the set it wants;
// "cookies,pages" turns on pages and cookies, and an unknown item stops the parse with the earlier
// items already set.
bool ParseKinds(const std::string& list, KindSwitches& kinds, std::string& error) {
    for (const std::string& item : SplitList(list)) {
        bool known = false;
        for (const KindName& kind : kKindNames) {
            if (item != kind.name) continue;
            kinds.*kind.on = true;
            known = true;
        }
        if (!known) {
            error = "unknown trace kind '" + item + "' (use pages, images, other, cookies, history)";
            return false;
        }
    }
    return true;
}

std::string KindsText(const KindSwitches& kinds) {
    std::string text;
    for (const KindName& kind : kKindNames) {
        if (!(kinds.*kind.on)) continue;
        if (!text.empty()) text += ',';
        text += kind.name;
    }
    // An empty set prints as "none", so a listing's kinds field is never blank.
    return text.empty() ? "none" : text;
}

}  // namespace brisora::cli
