// brisora-cli sites: the cached-sites browser's site list with each site's trace counts.
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/CachedSites.h"

namespace brisora::cli {

// Takes no options and prints one line for each site the cached-sites loader finds: the site, then
// the number of its cache files, its cookie files and its history rows, tab-separated.
int RunSites(const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    if (!ParseOptions(arguments, {}, error)) return UsageError(context, "sites", error);
    // An unavailable cache ends with kExitFailed before Load, so it never shows up as an empty
    // site list.
    if (!UrlCacheAvailable(context)) return kExitFailed;
    CachedSites sites(context.urlCache);
    sites.Load();
    for (const std::string& site : sites.SiteNames()) {
        const SiteTraces traces = sites.TracesOf(site);
        context.out << site << '\t' << traces.filePaths.size() << '\t' << traces.cookiePaths.size() << '\t'
                    << traces.historyRows.size() << '\n';
    }
    return kExitOk;
}

}  // namespace brisora::cli
