// The five security levels at which a file is removed: stored by the settings and the black
// list, applied by the wiping. Their names belong to the windows that list them.
#pragma once

#include <cstdint>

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

// A level read from a hand-edited setting or black-list file may lie outside 0..4; it is
// wiped as the strongest level, never weaker than any defined one.
constexpr TSecLevel EffectiveSecLevel(int level) {
    return level >= slDelete && level <= slDoD ? static_cast<TSecLevel>(level) : slDoD;
}

}  // namespace brisora
