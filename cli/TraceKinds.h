// The trace kinds as the console names them ("pages,images,other,cookies,history"), shared by
// the commands that take or print them.
#pragma once

#include <string>

namespace brisora::cli {

struct KindSwitches {
    bool pages = false, images = false, other = false, cookies = false, history = false;
};

inline constexpr KindSwitches kAllKinds{true, true, true, true, true};

// Fills `kinds` from "pages,images,..."; false with `error` for an unknown or empty item.
bool ParseKinds(const std::string& list, KindSwitches& kinds, std::string& error);

// The switches that are on, in the order above, comma-separated; "none" when none is.
std::string KindsText(const KindSwitches& kinds);

}  // namespace brisora::cli
