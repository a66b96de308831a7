// The analysis half of a clean run, shared by the run itself and by the preview.
#include "engine/TraceAnalysis.h"

#include <algorithm>
#include <string>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>


namespace brisora {

void TraceWork::Swap(std::size_t i, std::size_t j) {
    std::swap(Files[i], Files[j]);
    std::swap(Urls[i], Urls[j]);
    if (!RemoveAll) std::swap(Levels[i], Levels[j]);
}

namespace {

// Whichever copy of a file comes first in the removal order removes it; wiping it more weakly
// than another entry asked would leave that entry's data recoverable.
void RaiseToStrongestLevel(TraceWork& work) {
    std::unordered_map<std::string_view, uint8_t> strongest;
    for (std::size_t i = 0; i < work.Files.size(); ++i) {
        uint8_t& level = strongest.try_emplace(work.Files[i], work.Levels[i]).first->second;
        level = std::max(level, work.Levels[i]);
    }
    if (strongest.size() == work.Files.size()) return;  // no file listed twice
    for (std::size_t i = 0; i < work.Files.size(); ++i) work.Levels[i] = strongest[work.Files[i]];
}

// Keeps the elements whose index is not marked, in order.
template <typename T>
void Compact(std::vector<T>& values, const std::vector<bool>& drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (drop[i]) continue;
        if (kept != i) values[kept] = std::move(values[i]);  // never onto itself: that empties it
        ++kept;
    }
    values.resize(kept);
}

// Paths compared without regard to ASCII case: Windows names one file however its letters are
// cased. Hashed and compared in place, so that looking up every path of the cache allocates nothing.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
struct AsciiCaseHash {
    std::size_t operator()(std::string_view text) const {
        std::size_t hash = 14695981039346656037ull;
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
        return hash;
    }
};
struct AsciiCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
};
using PathSet = std::unordered_set<std::string, AsciiCaseHash, AsciiCaseEqual>;

// The files the keep list's entries find.
PathSet KeptFiles(TMyIECacheList& list, const TBlackList& keepList) {
    PathSet kept;
    std::vector<std::string> files;
    std::vector<std::string> urls;
    list.SetAllTraces(false);
    list.SetHistory(false);
    for (const auto& entry : keepList) {
        list.SetPageContent(entry->WebPages);
        list.SetImagesAndMedia(entry->WebImages);
        list.SetOtherFiles(entry->WebOther);
        list.SetCookies(entry->Cookies);
        list.SetSite(entry->Site);
        list.Build(&files, &urls);
        for (std::string& file : files) kept.insert(std::move(file));
    }
    return kept;
}

void DropKeptFiles(TraceWork& work, const PathSet& kept) {
    std::vector<bool> drop(work.Files.size(), false);
    for (std::size_t i = 0; i < work.Files.size(); ++i) drop[i] = kept.count(work.Files[i]) != 0;
    Compact(work.Files, drop);
    Compact(work.Urls, drop);
}

}  // namespace

void CollectTraces(TMyIECacheList& list, const TBlackList& blackList, TraceWork& work) {
    CollectTraces(list, blackList, TBlackList{}, work);
}

void CollectTraces(TMyIECacheList& list, const TBlackList& blackList, const TBlackList& keepList, TraceWork& work) {
    if (work.RemoveAll) {
        const PathSet kept = KeptFiles(list, keepList);
        list.SetAllTraces(true);
        list.Build(&work.Files, &work.Urls);
        if (!kept.empty()) DropKeptFiles(work, kept);
        return;
    }
    list.SetAllTraces(false);
    std::vector<std::string> files;
    std::vector<std::string> urls;
    for (const auto& entry : blackList) {
        list.SetPageContent(entry->WebPages);
        list.SetImagesAndMedia(entry->WebImages);
        list.SetOtherFiles(entry->WebOther);
        list.SetCookies(entry->Cookies);
        list.SetHistory(entry->History);
        list.SetSite(entry->Site);
        list.Build(&files, &urls);
        // Any level outside 0..4 is wiped as the strongest; taking the low byte first would
        // turn 256 into 0, a plain delete.
        const auto level = static_cast<uint8_t>(EffectiveSecLevel(entry->SecLevel));
        work.Levels.insert(work.Levels.end(), files.size(), level);
        work.Files.insert(work.Files.end(), files.begin(), files.end());
        work.Urls.insert(work.Urls.end(), urls.begin(), urls.end());
    }
    RaiseToStrongestLevel(work);
}

FileInspections InspectFiles(const TraceWork& work, IFileSystem& files) {
    FileInspections inspections;
    for (const std::string& path : work.Files)
        if (inspections.find(path) == inspections.end()) inspections.emplace(path, files.Inspect(path));
    return inspections;
}

std::size_t DropVanishedFiles(TraceWork& work, const FileInspections& inspections, TMyIECacheList* deleteEntriesOf) {
    // The entries go last index first; the lists are compacted once afterwards, so many
    // vanished files don't cost a shift of the whole lists each.
    std::vector<bool> vanished(work.Files.size(), false);
    std::unordered_set<std::string> droppedUrls;
    for (std::size_t i = work.Files.size(); i-- > 0;) {
        if (inspections.at(work.Files[i]).kind != PathInspection::Kind::Nothing) continue;
        if (deleteEntriesOf) deleteEntriesOf->DeleteEntry(work.Urls[i]);
        vanished[i] = true;
        droppedUrls.insert(work.Urls[i]);
    }
    if (droppedUrls.empty()) return 0;
    Compact(work.Files, vanished);
    Compact(work.Urls, vanished);
    if (!work.RemoveAll) Compact(work.Levels, vanished);
    return droppedUrls.size();
}

namespace {

// Hoare-style quicksort with a tracked pivot index: the pivot moves with its element when it
// is exchanged, so the comparisons always see the same length.
void SortRange(TraceWork& work, std::ptrdiff_t left, std::ptrdiff_t right) {
    const auto length = [&work](std::ptrdiff_t i) { return work.Files[static_cast<std::size_t>(i)].size(); };
    std::ptrdiff_t i = 0;
    do {
        i = left;
        std::ptrdiff_t j = right;
        std::ptrdiff_t pivot = (left + right) / 2;
        do {
            while (length(i) > length(pivot)) ++i;
            while (length(j) < length(pivot)) --j;
            if (i <= j) {
                work.Swap(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j) SortRange(work, left, j);
        left = i;
    } while (i < right);
}

}  // namespace

void SortByPathLength(TraceWork& work) {
    if (work.Files.empty()) return;
    SortRange(work, 0, static_cast<std::ptrdiff_t>(work.Files.size()) - 1);
}

}  // namespace brisora
