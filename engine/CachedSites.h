// The sites that have traces in the URL cache, and each site's traces, as the cached-sites browser lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/IECache.h"
#include "engine/UrlStore.h"
#include "platform/UrlCache.h"

namespace brisora {

// One site's traces; every path is a live entry's local file.
struct SiteTraces {
    std::vector<std::string> filePaths;    // content entries of the site, walk order
    std::vector<std::string> cookiePaths;  // cookie entries of the site, walk order
    std::vector<std::string> historyRows;  // "user@visited URL", see HistoryRow
};

// Reads the cache once (cookies, history, content) and answers per site from those URLs.
// Single-threaded; nothing is thrown through the cache component's callback.
class CachedSites {
public:
    explicit CachedSites(IUrlCache& cache);
    CachedSites(const CachedSites&) = delete;
    CachedSites& operator=(const CachedSites&) = delete;

    // Walks the three patterns and derives the site names. Replaces what an earlier Load read.
    // Out of memory (ours or the platform's) raises std::bad_alloc.
    void Load();

    // Names from the content URLs only (SiteNameFromUrl, so already in locale lower case),
    // empty ones dropped, unique, in the locale's case-insensitive order (CompareLocaleNoCase).
    const std::vector<std::string>& SiteNames() const { return siteNames_; }

    // The site's traces; looks each matching URL up in the cache again, so entries gone since
    // Load and entries without a local file are left out.
    SiteTraces TracesOf(std::string_view site);

    // All entries read by Load, of every site, with or without a local file.
    size_t ContentCount() const { return contentUrls_.Count(); }
    size_t CookieCount() const { return cookieUrls_.Count(); }
    size_t HistoryCount() const { return historyUrls_.Count(); }

private:
    std::string LocalFileFor(std::string_view url);

    TIECache cache_;
    // The URLs in walk order; their index answers "which URLs contain the site" for every site
    // of a long list without scanning all of them each time.
    UrlStore* collecting_ = nullptr;
    bool collectFailed_ = false;
    UrlStore contentUrls_;
    UrlStore cookieUrls_;
    UrlStore historyUrls_;
    std::vector<std::string> siteNames_;
};

// A history URL as a row: the first "Visited:" (case-sensitive) removed, blanks and control
// characters trimmed from both ends.
std::string HistoryRow(std::string_view historyUrl);

}  // namespace brisora
