// TMyIECacheList: turns the URL cache into a clean run's work lists for one site or for all sites.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/IECache.h"
#include "engine/UrlStore.h"
#include "platform/UrlCache.h"

namespace brisora {

// The kind tables, lower case, without the dot, in the order they are compared.
inline constexpr std::array<std::string_view, 23> ImageMediaExtensions = {
    "gif", "jpg", "jpeg", "tif", "tiff", "xbm", "fif", "bmp", "png", "mpg", "avi", "ani",
    "mpeg", "mov", "fli", "flc", "viv", "wav", "mp3", "mp2", "mid", "aif", "riff"};
inline constexpr std::array<std::string_view, 17> PageContentExtensions = {
    "htm", "html", "phtml", "asp", "stm", "stml", "ids", "shtml", "htx",
    "txt", "text", "xml", "cfm", "php", "php3", "pl", "cgi"};

// A site name from a URL or from what the user typed: locale lower case, the host part after
// "://" up to the first slash, and whatever follows the first "www.". Never throws.
std::string SiteNameFromUrl(std::string_view url);

// The site match: the URL in ASCII lower case contains the site text (ASCII-lowered too).
// An empty site matches nothing.
bool UrlMatchesSite(std::string_view url, std::string_view site);

// The extension of a local file's name part, without the dot, in locale lower case.
std::string LocalFileExtension(std::string_view path);

// Single-threaded; one list serves one clean run.
class TMyIECacheList {
public:
    explicit TMyIECacheList(IUrlCache& cache);
    TMyIECacheList(const TMyIECacheList&) = delete;
    TMyIECacheList& operator=(const TMyIECacheList&) = delete;

    void SetPageContent(bool on) { pageContent_ = on; }
    void SetImagesAndMedia(bool on) { imagesAndMedia_ = on; }
    void SetOtherFiles(bool on) { otherFiles_ = on; }
    void SetCookies(bool on) { cookies_ = on; }
    void SetHistory(bool on) { history_ = on; }
    void SetAllTraces(bool on) { allTraces_ = on; }
    void SetSite(std::string text) { site_ = std::move(text); }

    // Empties and fills the parallel lists: Files[i] is a local file, Urls[i] the cache URL that
    // owns it. Appends the site's history URLs to PendingHistory(). Null lists: nothing happens.
    void Build(std::vector<std::string>* Files, std::vector<std::string>* Urls);

    // The local file of the URL's entry; empty when there is no entry or no file.
    std::string LocalFileFor(const std::string& Url);
    // Deletes the URL's cache entry; failures are ignored.
    void DeleteEntry(const std::string& Url);
    // Deletes the pending history URLs, last first, and empties the list. False only when an
    // error stopped it; the URLs not yet deleted then stay pending.
    bool DeletePendingHistory();
    const std::vector<std::string>& PendingHistory() const { return pendingHistory_; }

    // The kind decision for a content file under the current switches.
    bool AcceptsByKind(std::string_view localFile) const;

private:
    UrlStore& Walked(TSearchPattern pattern);
    void CollectEntry(TIECache& sender, bool& cancel);
    void Forget(const std::string& url);
    void AppendWithFile(const UrlStore& store, uint32_t index, bool testKind,
                        std::vector<std::string>& files, std::vector<std::string>& urls);

    TIECache cache_;
    bool pageContent_ = false;
    bool history_ = false;
    bool imagesAndMedia_ = false;
    bool cookies_ = false;
    bool otherFiles_ = false;
    bool allTraces_ = false;
    std::string site_;
    std::vector<std::string> pendingHistory_;

    // Each pattern's first complete walk is kept and later builds reuse its URLs (see UrlStore),
    // so a run over n sites costs three walks instead of 3n (a walk ended by an error is not kept). Deletes through the list keep
    // the reused data truthful; a list lives for one analysis, so changes made behind its back
    // show only through look-ups not made before (an entry gone by then is still skipped).
    UrlStore cookieUrls_;
    UrlStore historyUrls_;
    UrlStore contentUrls_;
    UrlStore* collecting_ = nullptr;
    bool collectFailed_ = false;
    std::unordered_map<std::string, std::string> localFiles_;  // memoised successful look-ups
};

}  // namespace brisora
