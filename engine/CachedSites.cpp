// CachedSites: three walks, site names from content URLs, per-site look-ups.
#include "engine/CachedSites.h"

#include <algorithm>
#include <set>

#include "engine/MyIECacheList.h"

namespace brisora {

CachedSites::CachedSites(IUrlCache& cache) : cache_(cache) {
    cache_.SetFilterOptions(TFilterOptions::All());
    // Runs inside the component's walk: a failed append ends the walk instead of unwinding it.
    cache_.SetOnEntry([this](TIECache& sender, bool& cancel) {
        if (collecting_ == nullptr) return;
        try {
            collecting_->push_back(sender.EntrySourceUrlName());
        } catch (...) {
            cancel = true;
        }
    });
}

void CachedSites::Load() {
    contentUrls_.clear();
    cookieUrls_.clear();
    historyUrls_.clear();
    siteNames_.clear();
    const std::pair<TSearchPattern, std::vector<std::string>*> walks[] = {
        {spCookies, &cookieUrls_}, {spHistory, &historyUrls_}, {spUrl, &contentUrls_}};
    for (const auto& [pattern, urls] : walks) {
        cache_.SetSearchPattern(pattern);
        collecting_ = urls;
        cache_.RetrieveEntries(0);
        collecting_ = nullptr;
    }

    // Sites that occur only among cookies or history have no cached content: not listed. Site
    // names come out in locale lower case, so a plain set makes them unique without regard to case.
    std::set<std::string> names;
    for (const std::string& url : contentUrls_)
        if (std::string name = SiteNameFromUrl(url); !name.empty()) names.insert(std::move(name));
    siteNames_.assign(names.begin(), names.end());
}

std::string CachedSites::LocalFileFor(const std::string& url) {
    return cache_.GetEntryInfo(url) == kCacheOk ? cache_.EntryLocalFileName() : std::string();
}

SiteTraces CachedSites::TracesOf(std::string_view site) {
    SiteTraces traces;
    for (const std::string& url : contentUrls_) {
        if (!UrlMatchesSite(url, site)) continue;
        if (std::string path = LocalFileFor(url); !path.empty()) traces.filePaths.push_back(std::move(path));
    }
    for (const std::string& url : cookieUrls_) {
        if (!UrlMatchesSite(url, site)) continue;
        if (std::string path = LocalFileFor(url); !path.empty()) traces.cookiePaths.push_back(std::move(path));
    }
    for (const std::string& url : historyUrls_) {
        if (!UrlMatchesSite(url, site)) continue;
        if (std::string row = HistoryRow(url); !row.empty()) traces.historyRows.push_back(std::move(row));
    }
    return traces;
}

std::string HistoryRow(std::string_view historyUrl) {
    std::string row(historyUrl);
    if (const size_t prefix = row.find("Visited:"); prefix != std::string::npos) row.erase(prefix, 8);
    const auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(row.begin(), row.end(), blankOrControl);
    const auto last = std::find_if_not(row.rbegin(), row.rend(), blankOrControl).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace brisora
