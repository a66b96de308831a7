// TMyIECacheList: builds the per-site or all-traces work lists from walks reused across builds.
#include "engine/MyIECacheList.h"

#include <algorithm>
#include <new>

#include "platform/TextCase.h"

namespace brisora {

namespace {

constexpr uint32_t kEntryNotFound = 2;  // the platform's ERROR_FILE_NOT_FOUND from a delete

template <size_t N>
bool InTable(const std::array<std::string_view, N>& table, std::string_view extension) {
    return std::find(table.begin(), table.end(), extension) != table.end();
}

}  // namespace

std::string SiteNameFromUrl(std::string_view url) {
    try {
        const std::string lower = LocaleLowerCase(url);
        const size_t scheme = lower.find("://");
        const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const size_t slash = lower.find('/', start);
        std::string host = lower.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const size_t www = host.find("www.");
        if (www != std::string::npos) host.erase(0, www + 4);
        return host;
    } catch (...) {
        return {};
    }
}

bool UrlMatchesSite(std::string_view url, std::string_view site) {
    if (site.empty()) return false;
    return AsciiLowerCase(url).find(AsciiLowerCase(site)) != std::string::npos;
}

std::string LocalFileExtension(std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return LocaleLowerCase(name.substr(dot + 1));
}

TMyIECacheList::TMyIECacheList(IUrlCache& cache) : cache_(cache) {
    cache_.SetFilterOptions(TFilterOptions::All());
    cache_.SetSearchPattern(spCookies);
    cache_.SetOnEntry([this](TIECache& sender, bool& cancel) { CollectEntry(sender, cancel); });
}

// Runs inside the cache component's walk, so nothing may be thrown through it.
void TMyIECacheList::CollectEntry(TIECache& sender, bool& cancel) {
    if (collecting_ == nullptr) return;
    try {
        collecting_->Add(sender.EntrySourceUrlName());
    } catch (...) {
        collectFailed_ = true;
        cancel = true;
    }
}

// Walks a pattern the first time a build needs it, and keeps the URLs only when the walk reached
// its end: one that stopped on an error (a damaged entry, one that kept growing) saw part of the
// cache, and reusing it would hide everything behind the failure point from every later site.
// Such a walk serves the build that made it and the next build walks again. A walk made while
// the cache functions are missing saw nothing and is not kept either. Out of memory, in our
// buffers or the platform's, is raised like every other allocation failure of a build.
UrlStore& TMyIECacheList::Walked(TSearchPattern pattern) {
    UrlStore& store = pattern == spCookies ? cookieUrls_ : pattern == spHistory ? historyUrls_ : contentUrls_;
    if (store.Walked() || !cache_.LibraryFound()) return store;
    store = UrlStore{};
    cache_.SetSearchPattern(pattern);
    collecting_ = &store;
    collectFailed_ = false;
    cache_.RetrieveEntries(0);
    collecting_ = nullptr;
    if (collectFailed_ || cache_.WalkResult() == kCacheOutOfMemory) {
        store = UrlStore{};
        throw std::bad_alloc();
    }
    if (cache_.WalkResult() == kCacheWalkComplete) store.MarkWalked();
    return store;
}

void TMyIECacheList::AppendWithFile(const UrlStore& store, uint32_t index, bool testKind,
                                    std::vector<std::string>& files, std::vector<std::string>& urls) {
    std::string url(store.Url(index));
    std::string file = LocalFileFor(url);
    if (file.empty() || (testKind && !AcceptsByKind(file))) return;
    files.push_back(std::move(file));
    urls.push_back(std::move(url));
}

void TMyIECacheList::Build(std::vector<std::string>* Files, std::vector<std::string>* Urls) {
    if (Files == nullptr || Urls == nullptr) return;
    Files->clear();
    Urls->clear();
    const bool anyContent = pageContent_ || imagesAndMedia_ || otherFiles_;
    if (!anyContent && !cookies_ && !history_ && !allTraces_) return;

    if (allTraces_) {
        // Every cookie file, then every content file; no site, kind or history test.
        for (UrlStore* store : {&Walked(spCookies), &Walked(spUrl)})
            for (uint32_t i = 0; i < store->Count(); ++i)
                if (store->Alive(i)) AppendWithFile(*store, i, false, *Files, *Urls);
        return;
    }

    if (cookies_) Walked(spCookies);
    if (history_) Walked(spHistory);
    if (anyContent) Walked(spUrl);
    const std::string site = AsciiLowerCase(site_);
    if (anyContent)
        for (uint32_t i : contentUrls_.Matching(site)) AppendWithFile(contentUrls_, i, true, *Files, *Urls);
    if (cookies_)
        for (uint32_t i : cookieUrls_.Matching(site)) AppendWithFile(cookieUrls_, i, false, *Files, *Urls);
    if (history_)
        for (uint32_t i : historyUrls_.Matching(site)) pendingHistory_.emplace_back(historyUrls_.Url(i));
}

bool TMyIECacheList::AcceptsByKind(std::string_view localFile) const {
    const std::string extension = LocalFileExtension(localFile);
    if (extension.empty()) return otherFiles_ || pageContent_;
    if (imagesAndMedia_ && InTable(ImageMediaExtensions, extension)) return true;
    if (pageContent_ && InTable(PageContentExtensions, extension)) return true;
    return otherFiles_;
}

std::string TMyIECacheList::LocalFileFor(const std::string& Url) {
    const auto [known, isNew] = localFiles_.try_emplace(Url);
    if (!isNew) return known->second;
    // Wine's cache finds an entry by the URL's hash alone, so a look-up can answer with another
    // URL's entry: that entry's file is not this URL's.
    if (cache_.GetEntryInfo(Url) != kCacheOk || cache_.EntrySourceUrlName() != Url) {
        localFiles_.erase(known);  // failures are not remembered: ask again next time
        return {};
    }
    known->second = cache_.EntryLocalFileName();
    return known->second;
}

// After a delete the reused walks and look-ups must say what a fresh walk would: the URL is gone.
void TMyIECacheList::Forget(const std::string& url) {
    cookieUrls_.Remove(url);
    historyUrls_.Remove(url);
    contentUrls_.Remove(url);
    localFiles_.erase(url);
}

void TMyIECacheList::DeleteEntry(const std::string& Url) {
    const uint32_t result = cache_.DeleteEntry(Url);
    if (result == kCacheOk || result == kEntryNotFound) Forget(Url);
}

bool TMyIECacheList::DeletePendingHistory() {
    try {
        while (!pendingHistory_.empty()) {
            DeleteEntry(pendingHistory_.back());
            pendingHistory_.pop_back();
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace brisora
