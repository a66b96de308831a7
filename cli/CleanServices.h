// The clean run's services for the console commands: the settings and the black list of the
// current user and of the program's folder, the real cache and file system.
#pragma once

#include "engine/CleanRun.h"

namespace brisora::cli {

struct CommandContext;

// Loads the settings from the registry (as the program does at start) and binds the services.
// `windows` only pauses between files in a silent run; it shows nothing.
CleanRunServices MakeCleanServices(CommandContext& context, ICleanRunWindows& windows);

}  // namespace brisora::cli
