// brisora-cli preview: what a clean would remove, or what the site trace list's Build returns
// for one site or for all traces.
#include <ostream>

#include "cli/CleanServices.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleRunWindows.h"
#include "cli/ConsoleSettings.h"
#include "cli/TraceKinds.h"
#include "engine/MyIECacheList.h"

namespace brisora::cli {

namespace {

void PrintUrls(std::ostream& out, const PlannedFile& file) {
    for (const std::string& url : file.urls) out << '\t' << url;
    out << '\n';
}

// The clean run's own plan, without its deletions: the files it removes in removal order, then
// the files it leaves and why, then the history.
int PreviewClean(CommandContext& context) {
    const ConsoleSettings settings;
    ConsoleRunWindows windows;  // the analysis shows nothing
    CleanRunServices services = MakeCleanServices(context, windows, settings.Get());
    const TracePreview preview = PreviewTraces(services);
    const std::vector<PlannedFile>& files = preview.plan.files;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!file->Removed()) continue;
        context.out << static_cast<int>(file->level) << '\t' << file->path;
        PrintUrls(context.out, *file);
    }
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->Removed()) continue;
        context.out << "left\t" << ReasonText(*file->left) << '\t' << file->path;
        PrintUrls(context.out, *file);
    }
    // The clean deletes the collected history last first.
    for (auto url = preview.history.rbegin(); url != preview.history.rend(); ++url)
        context.out << "history\t" << *url << '\n';
    return kExitOk;
}

}  // namespace

int RunPreview(const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    const auto options =
        ParseOptions(arguments, {{"site", true}, {"url", true}, {"kinds", true}, {"all", false}}, error);
    if (!options) return UsageError(context, "preview", error);
    if (options->values.empty()) {
        if (!UrlCacheAvailable(context)) return kExitFailed;
        return PreviewClean(context);
    }
    if (options->Has("site") + options->Has("url") + options->Has("all") != 1)
        return UsageError(context, "preview", "give one of --site TEXT, --url URL or --all, or no option");
    if (options->Has("all") && options->Has("kinds"))
        return UsageError(context, "preview", "--kinds does not apply to --all");

    TMyIECacheList list(context.urlCache);
    if (options->Has("all")) {
        list.SetAllTraces(true);
    } else {
        // --site is the black list's own text, matched as it is; --url is converted the way the
        // black-list editor converts what is typed. The conversion is not idempotent ("www.abc"
        // becomes the wider "abc"), so a stored site must never pass through it again.
        std::string site;
        if (const auto text = options->Value("site")) {
            site = *text;
        } else {
            const std::string url = *options->Value("url");
            site = SiteNameFromUrl(url);
            if (site.empty()) return UsageError(context, "preview", "'" + url + "' gives an empty site name");
        }
        KindSwitches kinds = kAllKinds;
        if (const auto kindsText = options->Value("kinds")) {
            kinds = {};
            if (!ParseKinds(*kindsText, kinds, error)) return UsageError(context, "preview", error);
        }
        list.SetPageContent(kinds.pages);
        list.SetImagesAndMedia(kinds.images);
        list.SetOtherFiles(kinds.other);
        list.SetCookies(kinds.cookies);
        list.SetHistory(kinds.history);
        list.SetSite(site);
    }
    if (!UrlCacheAvailable(context)) return kExitFailed;

    std::vector<std::string> files, urls;
    list.Build(&files, &urls);
    for (size_t i = 0; i < files.size() && i < urls.size(); ++i) context.out << files[i] << '\t' << urls[i] << '\n';
    for (const std::string& url : list.PendingHistory()) context.out << "history\t" << url << '\n';
    return kExitOk;
}

}  // namespace brisora::cli
