// CachedSitesBrowser: the cached-sites browser's rows, labels and "open" targets.
#include "engine/CachedSitesBrowser.h"

#include <cstdio>

namespace brisora {

namespace {

// The format must take exactly three %d, in the order files, cookies, history. The 160-byte buffer
// bounds the text, and snprintf cuts anything longer.
std::string CountsText(const char* format, size_t files, size_t cookies, size_t history) {
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<int>(files), static_cast<int>(cookies),
                  static_cast<int>(history));
    return text;
}

// Keeps one row per path, in the same order, so row i of a page is path i of traces_; OpenSelFile
// relies on that.
std::vector<std::string> FileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::string& path : paths) names.push_back(FileNamePart(path));
    return names;
}

}  // namespace

// The member list builds cachedSites_, which installs its walk callback on `cache`, and then
// boundary_, which resolves `opening.cacheFolders` through `opening.files` once for every later
// open.
CachedSitesBrowser::CachedSitesBrowser(IUrlCache& cache, const TraceOpenServices& opening)
    : cachedSites_(cache), shell_(opening.shell), files_(opening.files), boundary_(opening.files, opening.cacheFolders) {}

// total_ and current_ are left alone here, so the labels keep whatever the last selected site set.
void CachedSitesBrowser::Prepare() {
    sites_.clear();
    selected_ = -1;
    traces_ = SiteTraces{};
    fileRows_.clear();
    cookieRows_.clear();
}

// If Load raises std::bad_alloc, sites_, the selection and the rows are not touched here.
void CachedSitesBrowser::LoadSites() {
    cachedSites_.Load();
    // With no content entry, sites_ stays as it was and nothing is selected, so Prepare must run
    // first for an empty list.
    if (cachedSites_.ContentCount() == 0) return;
    sites_ = cachedSites_.SiteNames();
    // Selects -1 when every content URL gave an empty site name.
    SelectSite(sites_.empty() ? -1 : 0);
}

void CachedSitesBrowser::SelectSite(int index) {
    // The rows are cleared before the range check, so an index outside the list leaves empty rows
    // while the labels still show the previous site.
    traces_ = SiteTraces{};
    fileRows_.clear();
    cookieRows_.clear();
    selected_ = index >= 0 && static_cast<size_t>(index) < sites_.size() ? index : -1;
    if (selected_ < 0) return;
    traces_ = cachedSites_.TracesOf(sites_[static_cast<size_t>(selected_)]);
    fileRows_ = FileNames(traces_.filePaths);
    cookieRows_ = FileNames(traces_.cookiePaths);
    // Recomputed on every selection, although only Load changes the totals.
    total_ = CountsText("Total: %d cached files, %d cookies, %d history entires", cachedSites_.ContentCount(),
                        cachedSites_.CookieCount(), cachedSites_.HistoryCount());
    current_ = CountsText("Selected site: %d cached files, %d cookies, %d history entires", fileRows_.size(),
                          cookieRows_.size(), traces_.historyRows.size());
}

const std::vector<std::string>& CachedSitesBrowser::Rows(TracePage page) const {
    switch (page) {
        case TracePage::CachedFiles: return fileRows_;
        case TracePage::Cookies: return cookieRows_;
        case TracePage::History: break;
    }
    // The History page, and any value outside the enumeration, gets the history rows.
    return traces_.historyRows;
}

OpenOutcome CachedSitesBrowser::OpenSelFile(TracePage page, int row) {
    if (row < 0) return OpenOutcome::Nothing;
    const auto index = static_cast<size_t>(row);
    if (page == TracePage::History) {
        if (index >= traces_.historyRows.size()) return OpenOutcome::Nothing;
        const std::string target = VisitedTarget(traces_.historyRows[index]);
        if (!IsWebAddress(target)) return OpenOutcome::NotAWebPage;
        shell_.OpenDocument(target);
        return OpenOutcome::Opened;
    }
    const std::vector<std::string>& paths = page == TracePage::CachedFiles ? traces_.filePaths : traces_.cookiePaths;
    return index < paths.size() ? OpenCachedFile(paths[index]) : OpenOutcome::Nothing;
}

OpenOutcome CachedSitesBrowser::OpenCachedFile(const std::string& path) {
    // The clean's own check: the file the system opens by this name lies below a cache folder,
    // reached by no ".." and no link. The shell then gets the full path that was checked, and
    // its type is judged by that same name.
    const std::unique_ptr<IRemovalFile> file = files_.OpenForRemoval(path);
    // The open file stays alive until this function returns, so it is still held while the shell
    // is called on the checked name.
    if (!file || !boundary_.Admits(path, *file)) return OpenOutcome::NotInCache;
    const std::string checked = files_.FullPath(path);
    if (checked.empty()) return OpenOutcome::NotInCache;
    if (!IsSafeToOpen(checked, shell_)) {
        shell_.ShowInFolder(checked);
        return OpenOutcome::ShownInFolder;
    }
    // The file's own folder becomes the working directory.
    shell_.OpenFile(checked, DirectoryPart(checked));
    return OpenOutcome::Opened;
}

// For example, "C:\a\b.txt" gives "b.txt", "C:b" gives "b", and a trailing backslash gives "".
std::string FileNamePart(std::string_view path) {
    const size_t separator = path.find_last_of("\\:");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// For example, "C:\a\b.txt" gives "C:\a\" and "C:name" gives "C:".
std::string DirectoryPart(std::string_view path) {
    const size_t separator = path.find_last_of("\\:");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string VisitedTarget(std::string_view historyRow) {
    // Splits at the first "@", so "u@host@x" gives "host@x".
    const size_t at = historyRow.find('@');
    return std::string(at == std::string_view::npos ? historyRow : historyRow.substr(at + 1));
}

}  // namespace brisora
