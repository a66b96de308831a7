// Loads the settings through the read-only view of the current user's registry.
#include "cli/ConsoleSettings.h"

#include "platform/Registry.h"

namespace brisora::cli {

ConsoleSettings::ConsoleSettings()
    : registry_(CurrentUserRegistry()), options_(registry_, TOptions::DefaultKeyPath) {
    options_.Load();  // a registry that can't be read leaves the defaults, as at program start
}

}  // namespace brisora::cli
