// brisora-cli clean: the silent clean run, with one summary line.
#include <ostream>

#include "cli/CleanServices.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleRunWindows.h"
#include "cli/ConsoleSettings.h"
#include "engine/StopFlag.h"

namespace brisora::cli {

int RunClean(const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    if (!ParseOptions(arguments, {}, error)) return UsageError(context, "clean", error);
    if (!UrlCacheAvailable(context)) return kExitFailed;

    const ConsoleSettings settings;
    ConsoleRunWindows windows;  // a silent run shows nothing and doesn't pause
    CleanRunServices services = MakeCleanServices(context, windows, settings.Get());
    CleanRunReport report;
    StopRequested = false;
    RemoveTraces("Removing traces...", false, services, &report);
    StopRequested = true;

    context.out << report.filesRemoved << " files removed, " << report.filesLeft
                << " files left in place, " << report.entriesDeleted << " cache entries and "
                << report.historyDeleted << " history entries deleted\n";
    return report.filesLeft == 0 ? kExitOk : kExitIncomplete;
}

}  // namespace brisora::cli
