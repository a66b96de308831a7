// What the cached-sites browser shows and opens: the site list, the selected site's three trace
// lists with their full paths, the two count labels, and the target of "Open selected file".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CacheBoundary.h"
#include "engine/CachedSites.h"
#include "engine/TraceOpening.h"
#include "platform/UrlCache.h"

namespace brisora {

// The pages of the browser, in tab order.
enum class TracePage { CachedFiles, Cookies, History };

// What "open" did with a row.
enum class OpenOutcome {
    Nothing,        // no row of the page
    Opened,         // handed to the shell's "open"
    ShownInFolder,  // a file of a type that is not safe to open, shown in its folder
    NotInCache,     // a file that is gone, can't be checked, or lies outside the cache's folders
    NotAWebPage,    // a history entry that does not lead to a web page
};

// Single-threaded. Reads the cache only in LoadSites (three walks) and SelectSite (one look-up
// per matching URL); everything else answers from what those read.
class CachedSitesBrowser {
public:
    // Resolves the cache's folders of `opening` once, for every later "open".
    CachedSitesBrowser(IUrlCache& cache, const TraceOpenServices& opening);
    CachedSitesBrowser(const CachedSitesBrowser&) = delete;
    CachedSitesBrowser& operator=(const CachedSitesBrowser&) = delete;

    // Empties the site list and the trace rows; the labels keep their texts.
    void Prepare();
    // Walks cookies, history and content, lists the sites with cached content, selects the first
    // and shows its traces. With no content entry at all nothing is listed or selected and the
    // labels keep their initial texts. Raises std::bad_alloc when memory runs out.
    void LoadSites();
    void Release() { Prepare(); }

    const std::vector<std::string>& Sites() const { return sites_; }
    int SelectedSite() const { return selected_; }
    // Selects row `index` of the site list and fills the trace rows and labels for it. Any
    // index outside the list selects nothing: the rows empty, the labels stay.
    void SelectSite(int index);

    // The rows of a page: file names for files and cookies, "user@URL" for history.
    const std::vector<std::string>& Rows(TracePage page) const;
    // "" until a site is shown.
    const std::string& TotalLabel() const { return total_; }
    // "Label2" until a site is shown.
    const std::string& CurrentLabel() const { return current_; }

    // Opens row `row` of `page` (the active page, whichever list was clicked); a row outside
    // the page's rows opens nothing. A file is opened only from inside the cache's folders and
    // only when its type is safe to open (IsSafeToOpen), else shown in its folder; a history
    // entry only when it leads to a web page (IsWebAddress). Starts nothing else.
    OpenOutcome OpenSelFile(TracePage page, int row);

private:
    OpenOutcome OpenCachedFile(const std::string& path);

    CachedSites cachedSites_;
    IShell& shell_;
    IFileSystem& files_;
    CacheBoundary boundary_;
    std::vector<std::string> sites_;
    int selected_ = -1;
    SiteTraces traces_;  // full paths behind the rows of files and cookies
    std::vector<std::string> fileRows_;
    std::vector<std::string> cookieRows_;
    std::string total_;
    std::string current_ = "Label2";
};

// The text after the last backslash or colon of a path (all of it when there is neither).
std::string FileNamePart(std::string_view path);
// The path up to and including its last backslash or colon ("" when there is neither).
std::string DirectoryPart(std::string_view path);
// What a history row opens: the text after its first "@", or the whole row without one.
std::string VisitedTarget(std::string_view historyRow);

}  // namespace brisora
