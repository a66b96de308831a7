// brisora-cli clean: the silent clean run, with one summary line (and a progress line on a console).
#include <ostream>

#include "cli/CleanServices.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleProgressLine.h"
#include "cli/ConsoleRunWindows.h"
#include "cli/ConsoleSettings.h"
#include "engine/StopFlag.h"

namespace brisora::cli {

int RunClean(const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    if (!ParseOptions(arguments, {}, error)) return UsageError(context, "clean", error);
    if (!UrlCacheAvailable(context)) return kExitFailed;

    const ConsoleSettings settings;
    // A silent run shows no window and doesn't pause; on a console it counts the files. In a
    // file or pipe the '\r' rewrites would pile up, so there the summary stays the only output.
    ConsoleProgressLine progress(context.out);
    ConsoleRunWindows windows(context.outIsConsole ? &progress : nullptr);
    CleanRunServices services = MakeCleanServices(context, windows, settings.Get());
    CleanResult report;
    StopRequested = false;
    RemoveTraces("Removing traces...", false, services, &report);
    StopRequested = true;
    progress.Clear();

    context.out << report.filesRemoved << " files removed, " << report.filesLeft
                << " files left in place, " << report.entriesDeleted << " cache entries and "
                << report.historyDeleted << " history entries deleted\n";
    return report.filesLeft == 0 ? kExitOk : kExitIncomplete;
}

}  // namespace brisora::cli
