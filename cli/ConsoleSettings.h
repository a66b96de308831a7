// The settings as the console commands see them: loaded like the program loads them, but the
// registry is never written (defaults for missing values are not stored).
#pragma once

#include "store/Options.h"
#include "store/ReadOnlyRegistry.h"

namespace brisora::cli {

// Writing the defaults would use up the program's first run, and with it the offer of the
// setup wizard; so the console reads through a view that drops every write.
class ConsoleSettings {
public:
    ConsoleSettings();
    ConsoleSettings(const ConsoleSettings&) = delete;
    ConsoleSettings& operator=(const ConsoleSettings&) = delete;

    const TOptions& Get() const { return options_; }

private:
    ReadOnlyRegistry registry_;
    TOptions options_;  // refers to registry_
};

}  // namespace brisora::cli
