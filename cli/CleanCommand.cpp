// brisora-cli clean: the silent clean run, with one summary line (and a progress line on a console).
#include <ostream>
#include <string>

#include "cli/CleanServices.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleProgressLine.h"
#include "cli/ConsoleRunWindows.h"
#include "cli/ConsoleSettings.h"
#include "engine/StopFlag.h"

namespace brisora::cli {
namespace {

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

// Why files stayed, one line per reason: "1 file left: in use by another program". Counts
// only, so that a log of the console's output names no file.
void PrintFilesLeft(std::ostream& err, const CleanResult& result) {
    for (std::size_t reason = 0; reason < LeftBecauseCount; ++reason) {
        const std::size_t count = result.leftBecause[reason];
        if (count > 0) err << Files(count) << " left: " << ReasonText(static_cast<LeftBecause>(reason)) << '\n';
    }
    const std::size_t vanished = result.filesVanished;
    if (vanished > 0)
        err << Files(vanished) << " gone before " << (vanished == 1 ? "its" : "their")
            << " turn (removed by another program); cache entries deleted\n";
}

}  // namespace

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
    CleanResult result;
    StopRequested = false;
    RemoveTraces("Removing traces...", false, services, &result);
    StopRequested = true;
    progress.Clear();

    context.out << result.filesRemoved << " files removed, " << result.filesLeft
                << " files left in place, " << result.entriesDeleted << " cache entries and "
                << result.historyDeleted << " history entries deleted\n";
    PrintFilesLeft(context.err, result);
    return result.filesLeft == 0 ? kExitOk : kExitIncomplete;
}

}  // namespace brisora::cli
