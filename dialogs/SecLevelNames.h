// The names the level lists show, in level order: the item index of every list is the level.
#pragma once

#include <array>
#include <string_view>

#include "base/SecLevel.h"

namespace brisora {

// The preferences dialog and the setup wizard list these.
inline constexpr std::array<std::string_view, SecLevelCount> SecLevelNames = {
    "Delete files",
    "Wipe files with zero data",
    "Wipe files with random data",
    "Stop software recovery (2 wipe passes)",
    "Stop hardware recovery (DoD)",
};

// The black list editor's shorter names.
inline constexpr std::array<std::string_view, SecLevelCount> SecLevelShortNames = {
    "Delete",
    "Wipe by zero data",
    "Wipe by random data",
    "Stop software recovery (2 passes)",
    "Stop hardware recovery (DoD)",
};

}  // namespace brisora
