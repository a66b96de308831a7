// The in-memory URL cache: builds each entry's buffer per call, as the platform does.
#include "tests/fakes/FakeUrlCache.h"

#include <cstring>

namespace brisora::fakes {

// The state of one enumeration. The handle given out is the address of its Walk, which is kept in
// walks_.
struct FakeUrlCache::Walk {
    std::vector<FakeContainer> containers;
    size_t container = 0;
    // Advanced only after a successful Read, so a call that fails on a short buffer returns the
    // same entry when retried.
    size_t position = 0;  // the next candidate in the current container
    uint32_t filter = 0;
};

namespace {

// Set by FindNextEntry for a handle that isn't in walks_.
constexpr uint32_t kErrorInvalidHandle = 6;

// Includes the terminating null ("abc" takes 4 bytes); absent text takes no room.
size_t TextBytes(const std::optional<std::string>& text) { return text ? text->size() + 1 : 0; }

// Days from 1970-01-01 -> proleptic Gregorian date.
void CivilFromDays(int64_t z, int64_t& year, unsigned& month, unsigned& day) {
    z += 719468;
    // Rounds toward negative infinity, so negative day counts fall into the preceding era instead
    // of era 0.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March: mp 0 is March and mp 10 and 11 are January and February. This
    // is why a month of 2 or less adds one to the year.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

}  // namespace

FakeUrlCache::FakeUrlCache() = default;
FakeUrlCache::~FakeUrlCache() = default;

std::deque<FakeCacheEntry>& FakeUrlCache::Entries(FakeContainer container) {
    // The enum's value is used directly as the index into containers_.
    return containers_[static_cast<size_t>(container)];
}

FakeCacheEntry& FakeUrlCache::Add(FakeContainer container, FakeCacheEntry entry) {
    // The entries live in a deque, so pointers kept in byUrl_ stay valid as more entries are
    // appended. With a duplicate URL, byUrl_ points at the latest entry.
    FakeCacheEntry& added = Entries(container).emplace_back(std::move(entry));
    if (added.url) byUrl_[*added.url] = &added;
    return added;
}

FakeCacheEntry& FakeUrlCache::AddContent(const std::string& url, const std::string& localFile) {
    FakeCacheEntry entry;
    entry.url = url;
    entry.localFile = localFile;
    entry.type = kNormalEntry;
    return Add(FakeContainer::Content, std::move(entry));
}

FakeCacheEntry& FakeUrlCache::AddCookie(const std::string& url, const std::string& localFile) {
    FakeCacheEntry entry;
    entry.url = url;
    entry.localFile = localFile;
    entry.type = kNormalEntry | kCookieEntry;
    return Add(FakeContainer::Cookies, std::move(entry));
}

FakeCacheEntry& FakeUrlCache::AddHistory(const std::string& url) {
    FakeCacheEntry entry;
    entry.url = url;
    entry.type = kNormalEntry | kHistoryEntry;
    return Add(FakeContainer::History, std::move(entry));
}

FakeCacheEntry* FakeUrlCache::Find(const std::string& url) {
    auto found = byUrl_.find(url);
    return found == byUrl_.end() ? nullptr : found->second;
}

bool FakeUrlCache::Contains(const std::string& url) const { return byUrl_.count(url) != 0; }

void FakeUrlCache::Remove(const std::string& url) {
    // The entry is marked instead of erased, so positions in open walks stay valid. NextMatch
    // skips it, and Find no longer reaches it.
    if (FakeCacheEntry* entry = Find(url)) {
        entry->removed = true;
        byUrl_.erase(url);
    }
}

void FakeUrlCache::SetTimeConversion(uint64_t fileTime, std::optional<CacheSystemTime> local) {
    // Mapping a file time to nullopt makes its conversion fail.
    timeOverrides_[fileTime] = local;
}

void FakeUrlCache::ResetCounters() {
    probeCalls_ = findFirstCalls_ = getEntryInfoCalls_ = deleteCalls_ = 0;
}

bool FakeUrlCache::TakeFailure(FakeOperation operation) {
    std::optional<uint32_t>& code = failNext_[Index(operation)];
    // Each injected failure fires once: it sets the error code and is then cleared.
    if (!code) return false;
    lastError_ = *code;
    code.reset();
    return true;
}

// The platform's protocol: too small (or no) buffer -> failure, needed size stored, error 122.
bool FakeUrlCache::Read(FakeCacheEntry& entry, CacheEntryBuffer* buffer, uint32_t* size) {
    // For URL "a" and local file "bc" with no header or extension, needed is
    // sizeof(CacheEntryBuffer) + 2 + 3 + extraBytes.
    const size_t needed = sizeof(CacheEntryBuffer) + TextBytes(entry.url) + TextBytes(entry.localFile) +
                          TextBytes(entry.header) + TextBytes(entry.extension) + entry.extraBytes;
    if (buffer == nullptr || *size < needed) {
        *size = static_cast<uint32_t>(needed);
        lastError_ = kErrorInsufficientBuffer;
        // The entry grows after its size is reported, so a retry with exactly that size fails
        // again. This happens once unless keepsGrowing is set.
        if (entry.growAfterSizeQuery != 0) {
            entry.extraBytes += entry.growAfterSizeQuery;
            if (!entry.keepsGrowing) entry.growAfterSizeQuery = 0;
        }
        return false;
    }
    lastBufferSize_ = *size;
    char* const base = reinterpret_cast<char*>(buffer);
    // Only the needed bytes are cleared, not the whole size the caller offered.
    std::memset(base, 0, needed);
    char* next = base + sizeof(CacheEntryBuffer);
    // Copies text just after the fixed part and returns a pointer into the caller's buffer, or
    // null for absent text.
    auto place = [&next](const std::optional<std::string>& text) -> char* {
        if (!text) return nullptr;
        char* at = next;
        std::memcpy(at, text->data(), text->size());
        at[text->size()] = '\0';
        next += text->size() + 1;
        return at;
    };
    CacheEntryBuffer fixed{};
    fixed.dwStructSize = sizeof(CacheEntryBuffer);
    fixed.lpszSourceUrlName = place(entry.url);
    fixed.lpszLocalFileName = place(entry.localFile);
    fixed.CacheEntryType = entry.type;
    fixed.dwUseCount = entry.useCount;
    fixed.dwHitRate = entry.hitRate;
    fixed.dwSizeLow = entry.sizeLow;
    fixed.dwSizeHigh = entry.sizeHigh;
    fixed.LastModifiedTime = entry.lastModified;
    fixed.ExpireTime = entry.expire;
    fixed.LastAccessTime = entry.lastAccess;
    fixed.LastSyncTime = entry.lastSync;
    fixed.lpHeaderInfo = place(entry.header);
    // The header size excludes the terminating null that place writes.
    fixed.dwHeaderInfoSize = entry.header ? static_cast<uint32_t>(entry.header->size()) : 0;
    fixed.lpszFileExtension = place(entry.extension);
    fixed.dwExemptDelta = entry.exemptDelta;
    // The fixed part is written last, once every pointer into the string area is known.
    std::memcpy(base, &fixed, sizeof fixed);
    *size = static_cast<uint32_t>(needed);
    return true;
}

bool FakeUrlCache::ProbeLibrary() {
    ++probeCalls_;
    return libraryPresent_;
}

FakeCacheEntry* FakeUrlCache::NextMatch(Walk& walk) {
    // Steps through the walk's containers in order, restarting at position 0 in each new one.
    for (; walk.container < walk.containers.size(); ++walk.container, walk.position = 0) {
        std::deque<FakeCacheEntry>& entries = Entries(walk.containers[walk.container]);
        for (; walk.position < entries.size(); ++walk.position) {
            FakeCacheEntry& entry = entries[walk.position];
            // The filter is a bit mask: an entry matches when its type shares any bit with it.
            if (!entry.removed && (entry.type & walk.filter) != 0) return &entry;
        }
    }
    return nullptr;
}

CacheFindHandle FakeUrlCache::FindFirstEntry(const char* pattern, uint32_t filter, int64_t,
                                             CacheEntryBuffer* buffer, uint32_t* size) {
    ++findFirstCalls_;
    lastFilter_ = filter;
    lastPatternNull_ = pattern == nullptr;
    lastPattern_ = pattern ? pattern : "";
    auto walk = std::make_unique<Walk>();
    walk->filter = filter;
    const std::string_view text = pattern ? pattern : "";
    // A null pattern walks all three containers in this order. A pattern not handled here gets no
    // containers, so the find fails with no-more-items.
    if (pattern == nullptr)
        walk->containers = {FakeContainer::Cookies, FakeContainer::History, FakeContainer::Content};
    else if (text == "Cookie:")
        walk->containers = {FakeContainer::Cookies};
    else if (text == "Visited:")
        walk->containers = {FakeContainer::History};
    else if (text.empty())
        walk->containers = {FakeContainer::Content};
    FakeCacheEntry* first = NextMatch(*walk);
    if (first == nullptr) {
        lastError_ = kErrorNoMoreItems;
        return nullptr;
    }
    // An injected failure is consulted only when a buffer is given, so a size query doesn't use it
    // up. After a failure no walk is kept.
    if (buffer != nullptr && TakeFailure(FakeOperation::FindFirst)) return nullptr;
    if (!Read(*first, buffer, size)) return nullptr;
    // Moves past the returned entry and keeps the walk under its own address, which becomes the
    // handle.
    ++walk->position;
    Walk* handle = walk.get();
    walks_[handle] = std::move(walk);
    return handle;
}

bool FakeUrlCache::FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) {
    auto found = walks_.find(static_cast<Walk*>(find));
    if (found == walks_.end()) {
        lastError_ = kErrorInvalidHandle;
        return false;
    }
    Walk& walk = *found->second;
    FakeCacheEntry* next = NextMatch(walk);
    if (next == nullptr) {
        lastError_ = kErrorNoMoreItems;
        return false;
    }
    // As in FindFirstEntry, a size query without a buffer leaves an injected failure pending.
    if (buffer != nullptr && TakeFailure(FakeOperation::FindNext)) return false;
    if (!Read(*next, buffer, size)) return false;
    ++walk.position;
    return true;
}

// Erasing destroys the walk; a handle that is unknown or already closed is ignored.
void FakeUrlCache::FindClose(CacheFindHandle find) { walks_.erase(static_cast<Walk*>(find)); }

bool FakeUrlCache::GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) {
    ++getEntryInfoCalls_;
    const auto alias = url ? lookUpAliases_.find(url) : lookUpAliases_.end();
    // An alias takes precedence over a direct match: with "x" aliased to "y", looking up "x" reads
    // y's entry.
    FakeCacheEntry* entry = alias != lookUpAliases_.end() ? Find(alias->second) : url ? Find(url) : nullptr;
    if (entry == nullptr) {
        lastError_ = kErrorFileNotFound;
        return false;
    }
    if (buffer != nullptr && TakeFailure(FakeOperation::GetEntryInfo)) return false;
    return Read(*entry, buffer, size);
}

bool FakeUrlCache::DeleteEntry(const char* url) {
    ++deleteCalls_;
    // The injected failure is checked before the lookup, so it fires even for a null or unknown
    // URL.
    if (TakeFailure(FakeOperation::DeleteEntry)) return false;
    if (url == nullptr || Find(url) == nullptr) {
        lastError_ = kErrorFileNotFound;
        return false;
    }
    Remove(url);
    return true;
}

bool FakeUrlCache::FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) {
    // Joins the two 32-bit halves into one count of 100-ns ticks.
    const uint64_t value = uint64_t{utc.dwHighDateTime} << 32 | utc.dwLowDateTime;
    // Overrides are checked first, before any range check.
    if (auto special = timeOverrides_.find(value); special != timeOverrides_.end()) {
        if (!special->second) return false;
        local = *special->second;
        return true;
    }
    // Like the platform: file times with the top bit set are not convertible.
    if (value >= (uint64_t{1} << 63)) return false;
    // A minute is 600000000 ticks of 100 ns, so an offset of 60 minutes adds 36000000000.
    const int64_t shifted = static_cast<int64_t>(value) + int64_t{utcOffsetMinutes_} * 600000000;
    if (shifted < 0) return false;
    // At a value of 0 with no offset, daysSince1601 is 0, and CivilFromDays receives -134774,
    // which yields 1601-01-01.
    const int64_t milliseconds = shifted / 10000;
    const int64_t daysSince1601 = milliseconds / 86400000;
    const int64_t msOfDay = milliseconds % 86400000;
    constexpr int64_t kDays1601To1970 = 134774;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(daysSince1601 - kDays1601To1970, year, month, day);
    local.wYear = static_cast<uint16_t>(year);
    local.wMonth = static_cast<uint16_t>(month);
    local.wDay = static_cast<uint16_t>(day);
    local.wDayOfWeek = static_cast<uint16_t>((daysSince1601 + 1) % 7);  // 1601-01-01 was a Monday
    local.wHour = static_cast<uint16_t>(msOfDay / 3600000);
    local.wMinute = static_cast<uint16_t>(msOfDay / 60000 % 60);
    local.wSecond = static_cast<uint16_t>(msOfDay / 1000 % 60);
    local.wMilliseconds = static_cast<uint16_t>(msOfDay % 1000);
    return true;
}

}  // namespace brisora::fakes
