// CachedSites: three walks, site names from content URLs, per-site look-ups.
#include "engine/CachedSites.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "engine/MyIECacheList.h"
#include "platform/TextCase.h"

namespace brisora {

CachedSites::CachedSites(IUrlCache& cache) : cache_(cache) {
    cache_.SetFilterOptions(TFilterOptions::All());
    // Runs inside the component's walk: a failed append ends the walk instead of unwinding it.
    cache_.SetOnEntry([this](TIECache& sender, bool& cancel) {
        if (collecting_ == nullptr) return;
        try {
            collecting_->Add(sender.EntrySourceUrlName());
        } catch (...) {
            collectFailed_ = true;
            cancel = true;
        }
    });
}

void CachedSites::Load() {
    contentUrls_ = UrlStore{};
    cookieUrls_ = UrlStore{};
    historyUrls_ = UrlStore{};
    siteNames_.clear();
    const std::pair<TSearchPattern, UrlStore*> walks[] = {
        {spCookies, &cookieUrls_}, {spHistory, &historyUrls_}, {spUrl, &contentUrls_}};
    for (const auto& [pattern, urls] : walks) {
        cache_.SetSearchPattern(pattern);
        collecting_ = urls;
        collectFailed_ = false;
        cache_.RetrieveEntries(0);
        collecting_ = nullptr;
        // Any other failure only shortens the list, as the browser has always shown it.
        if (collectFailed_ || cache_.WalkResult() == kCacheOutOfMemory) throw std::bad_alloc();
    }

    // Sites that occur only among cookies or history have no cached content: not listed. Site
    // names come out in locale lower case, so a plain set makes them unique without regard to
    // case; the locale's order may call two different names equal, so bytes settle those ties.
    std::set<std::string> names;
    for (uint32_t i = 0; i < contentUrls_.Count(); ++i)
        if (std::string name = SiteNameFromUrl(contentUrls_.Url(i)); !name.empty()) names.insert(std::move(name));
    siteNames_.assign(names.begin(), names.end());
    std::stable_sort(siteNames_.begin(), siteNames_.end(),
                     [](const std::string& a, const std::string& b) { return CompareLocaleNoCase(a, b) < 0; });
}

std::string CachedSites::LocalFileFor(std::string_view url) {
    return cache_.GetEntryInfo(std::string(url)) == kCacheOk ? cache_.EntryLocalFileName() : std::string();
}

SiteTraces CachedSites::TracesOf(std::string_view site) {
    SiteTraces traces;
    const std::string lowerSite = AsciiLowerCase(site);  // the site match of the trace list
    for (uint32_t i : contentUrls_.Matching(lowerSite))
        if (std::string path = LocalFileFor(contentUrls_.Url(i)); !path.empty())
            traces.filePaths.push_back(std::move(path));
    for (uint32_t i : cookieUrls_.Matching(lowerSite))
        if (std::string path = LocalFileFor(cookieUrls_.Url(i)); !path.empty())
            traces.cookiePaths.push_back(std::move(path));
    for (uint32_t i : historyUrls_.Matching(lowerSite))
        if (std::string row = HistoryRow(historyUrls_.Url(i)); !row.empty()) traces.historyRows.push_back(std::move(row));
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
