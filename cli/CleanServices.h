// The clean run's services for the console commands: the black list of the program's folder,
// the real cache and file system, and the settings as the program loads them.
#pragma once

#include "engine/CleanRun.h"

namespace brisora::cli {

struct CommandContext;

// `windows` only pauses between files in a silent run; it shows nothing. `options` must be
// loaded already and outlive the services.
CleanRunServices MakeCleanServices(CommandContext& context, ICleanRunWindows& windows, const TOptions& options);

}  // namespace brisora::cli
