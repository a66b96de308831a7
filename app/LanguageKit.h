// The dormant localization kit: at start-up it reads and checks the program's own two language
// descriptors. Nothing the user sees depends on the outcome.
#pragma once

#include <optional>

#include "app/LanguageDescriptor.h"

namespace brisora {

struct TLanguageKit {
    std::optional<TLanguageDescriptor> Exe;  // none: missing or damaged
    std::optional<TLanguageDescriptor> Lib;
};

// Reads both descriptors from the running executable's resources. Never raises.
const TLanguageKit& LoadLanguageKit() noexcept;

}  // namespace brisora
