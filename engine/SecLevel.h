// The five security levels at which a file is removed, with the names every level list shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brisora {

// Stored as a 32-bit signed integer in the settings and in every black-list entry; the value is
// also the item index in every level list.
enum TSecLevel : std::int32_t {
    slDelete = 0,
    slZeroWipe = 1,
    slRandomWipe = 2,
    slTwoPass = 3,
    slDoD = 4,
};

inline constexpr int SecLevelCount = 5;

// The preferences dialog and the setup wizard list these, in level order.
inline constexpr std::array<std::string_view, SecLevelCount> SecLevelNames = {
    "Delete files",
    "Wipe files with zero data",
    "Wipe files with random data",
    "Stop software recovery (2 wipe passes)",
    "Stop hardware recovery (DoD)",
};

// The black list editor's shorter names, in level order.
inline constexpr std::array<std::string_view, SecLevelCount> SecLevelShortNames = {
    "Delete",
    "Wipe by zero data",
    "Wipe by random data",
    "Stop software recovery (2 passes)",
    "Stop hardware recovery (DoD)",
};

// A level read from a hand-edited setting or black-list file may lie outside 0..4; it is
// wiped as the strongest level, never weaker than any defined one.
constexpr TSecLevel EffectiveSecLevel(int level) {
    return level >= slDelete && level <= slDoD ? static_cast<TSecLevel>(level) : slDoD;
}

}  // namespace brisora
