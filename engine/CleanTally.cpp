// Counting one clean's result.
#include "engine/CleanTally.h"

#include <algorithm>
#include <utility>

#include "engine/MyIECacheList.h"
#include "platform/TextCase.h"

namespace brisora {
namespace {

// Only the first seven characters are lowercased and compared, so "Cookie:user@host/" and
// "COOKIE:..." both match, and a URL shorter than seven characters never does.
bool IsCookieUrl(const std::string& url) { return AsciiLowerCase(url.substr(0, 7)) == "cookie:"; }

// The host a trace's address names: "http://host/...", "Visited: user@http://host/...",
// "Cookie:user@host/...".
std::string HostOfTrace(const std::string& url) {
    // Without "://", as in "Cookie:user@host/path", only the text after the first '@' goes to
    // SiteNameFromUrl; with no '@' the whole text goes.
    if (url.find("://") == std::string::npos) {
        const std::size_t at = url.find('@');
        return SiteNameFromUrl(at == std::string::npos ? url : url.substr(at + 1));
    }
    return SiteNameFromUrl(url);
}

}  // namespace

// clock_ keeps a reference to the caller's function, so that function must outlive the tally; the
// start time is read once, here.
CleanTally::CleanTally(CleanResult& result, const std::function<std::uint64_t()>& clock)
    : result_(result), clock_(clock), start_(clock ? clock() : 0) {
    result_ = CleanResult{};
}

void CleanTally::SetSites(bool removeAll, std::vector<std::string> blackListSites) {
    removeAll_ = removeAll;
    blackListSites_ = std::move(blackListSites);
}

// Each path stays pending until Handled removes it; Finish counts whatever is still pending as not
// reached.
void CleanTally::Planned(const std::vector<const PlannedFile*>& removals) {
    for (const PlannedFile* file : removals) pending_.insert(file->path);
}

void CleanTally::FileRemoved(const PlannedFile& file) {
    if (!Handled(file)) return;
    ++result_.filesRemoved;
    if (std::any_of(file.urls.begin(), file.urls.end(), IsCookieUrl)) ++result_.cookiesRemoved;
    // One bit per effective level; for example, level 2 sets bit value 4.
    result_.levelsUsed |= 1u << EffectiveSecLevel(file.level);
    EntriesGone(file.urls);
    // The removed URLs are kept only so that CountSites can count hosts or matched sites.
    removedUrls_.insert(removedUrls_.end(), file.urls.begin(), file.urls.end());
}

void CleanTally::FileVanished(const PlannedFile& file) {
    if (!Handled(file)) return;
    ++result_.filesVanished;
    EntriesGone(file.urls);
}

void CleanTally::FileLeft(const PlannedFile& file, LeftBecause reason) {
    if (!Handled(file)) return;
    ++result_.filesLeft;
    ++result_.leftBecause[static_cast<std::size_t>(reason)];
    for (const std::string& url : file.urls)
        if (keptEntries_.insert(url).second) ++result_.entriesKept;
}

void CleanTally::HistoryDeleted(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        if (!history_.insert(url).second) continue;
        ++result_.historyDeleted;
        removedUrls_.push_back(url);
    }
}

void CleanTally::Finish(CleanEnding ending, const RemovalPlan& plan) {
    result_.ending = ending;
    for (const PlannedFile& file : plan.files)
        if (pending_.count(file.path)) FileLeft(file, LeftBecause::NotReached);
    result_.sites = CountSites();
    if (clock_) {
        const std::uint64_t end = clock_();
        // If the clock went backwards, the time is 0 rather than a wrapped huge value.
        result_.milliseconds = end >= start_ ? end - start_ : 0;
    }
}

// True the first time a file is handled.
bool CleanTally::Handled(const PlannedFile& file) {
    // The path leaves pending on every call, even a repeated one, so any file that had a turn is
    // never reported as not reached.
    pending_.erase(file.path);
    return handled_.insert(file.path).second;
}

void CleanTally::EntriesGone(const std::vector<std::string>& urls) {
    for (const std::string& url : urls)
        if (deletedEntries_.insert(url).second) ++result_.entriesDeleted;
}

std::size_t CleanTally::CountSites() const {
    std::unordered_set<std::string> sites;
    if (removeAll_) {
        for (const std::string& url : removedUrls_) {
            std::string host = HostOfTrace(url);
            if (!host.empty()) sites.insert(std::move(host));
        }
        return sites.size();
    }
    for (const std::string& site : blackListSites_) {
        const bool matched = std::any_of(removedUrls_.begin(), removedUrls_.end(),
                                         [&](const std::string& url) { return UrlMatchesSite(url, site); });
        // Sites are lowercased, so "A.com" and "a.com" on the black list count as one site.
        if (matched) sites.insert(AsciiLowerCase(site));
    }
    return sites.size();
}

}  // namespace brisora
