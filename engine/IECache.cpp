// TIECache: the two-call entry reads, the walk, look-up, delete and the entry record conversion.
#include "engine/IECache.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace brisora {

namespace {

// Remembers only a positive answer: the library cannot disappear once it was found.
bool libraryFound = false;

// The platform's codes for failures the component detects itself.
constexpr uint32_t kInvalidHandle = 6;         // ERROR_INVALID_HANDLE: no walk is open
constexpr uint32_t kNotEnoughMemory = kCacheOutOfMemory;
constexpr uint32_t kInvalidData = 13;          // ERROR_INVALID_DATA: a failed call that left no code
constexpr uint32_t kInsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER

constexpr uint32_t kBufferSlack = 16;
constexpr int kReadAttempts = 4;  // the size query, the read, two more if the entry keeps growing

constexpr uint32_t kFilterValues[9] = {0x00000001, 0x00000002, 0x00000004, 0x00100000, 0x00200000,
                                       0x00000010, 0x00000020, 0x00010000, 0x00020000};

// The set every new component reports before anyone assigns one (value 125).
constexpr TFilterOptions kDefaultFilterOptions = {NORMAL_ENTRY,     STICKY_ENTRY,
                                                  COOKIE_ENTRY,     URLHISTORY_ENTRY,
                                                  TRACK_OFFLINE_ENTRY, TRACK_ONLINE_ENTRY};

const char* PatternText(TSearchPattern pattern) {
    switch (pattern) {
        case spCookies: return "Cookie:";
        case spHistory: return "Visited:";
        case spUrl: return "";
        case spAll: break;
    }
    return nullptr;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Calendar fields -> date-time; 0 when they form no valid date and time.
TDateTime ToDateTime(const CacheSystemTime& t) {
    static constexpr unsigned kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return 0;
    const unsigned monthDays = kMonthDays[t.wMonth - 1] + (t.wMonth == 2 && IsLeapYear(t.wYear));
    if (t.wDay > monthDays) return 0;
    if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) return 0;
    constexpr int64_t kDaysFrom1899To1970 = 25569;
    const double date = static_cast<double>(DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kDaysFrom1899To1970);
    const double time =
        ((t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond) * 1000.0 + t.wMilliseconds) / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight, hence the subtraction.
    return date < 0 ? date - time : date + time;
}

TDateTime ConvertTime(IUrlCache& cache, const CacheFileTime& utc) noexcept {
    try {
        CacheSystemTime local{};
        if (!cache.FileTimeToLocalSystemTime(utc, local)) return 0;
        return ToDateTime(local);
    } catch (...) {
        return 0;
    }
}

// A NUL-terminated string from the entry buffer, bounded by the buffer's end so a missing
// terminator cannot make us read past the allocation. The platform puts every string inside
// the buffer; a pointer elsewhere is garbage and reads as empty.
std::string CopyText(const char* text, const std::byte* begin, const std::byte* end) {
    const auto* at = reinterpret_cast<const std::byte*>(text);
    if (text == nullptr || at < begin || at >= end) return {};
    const size_t room = static_cast<size_t>(end - at);
    const void* nul = std::memchr(text, 0, room);
    return std::string(text, nul ? static_cast<const char*>(nul) - text : room);
}

// Everything but the times, which TIECache converts on demand.
TEntryInfo ToEntryInfo(const CacheEntryBuffer& entry, const std::byte* end) {
    const auto* begin = reinterpret_cast<const std::byte*>(&entry);
    TEntryInfo info;
    info.SourceUrlName = CopyText(entry.lpszSourceUrlName, begin, end);
    info.LocalFileName = CopyText(entry.lpszLocalFileName, begin, end);
    info.EntryType = entry.CacheEntryType;
    info.UseCount = entry.dwUseCount;
    info.HitRate = entry.dwHitRate;
    info.Size = entry.dwSizeLow;  // the low half of the 64-bit size, by definition
    info.HeaderInfo = CopyText(entry.lpHeaderInfo, begin, end);
    info.FileExtension = CopyText(entry.lpszFileExtension, begin, end);
    info.ExemptDelta = entry.dwExemptDelta;
    return info;
}

}  // namespace

namespace detail {
void ResetLibraryCheck() noexcept { libraryFound = false; }
}  // namespace detail

uint32_t FilterFromOptions(TFilterOptions options) noexcept {
    uint32_t filter = 0;
    for (int option = NORMAL_ENTRY; option <= OCX_ENTRY; ++option)
        if (options.Contains(static_cast<TFilterOption>(option))) filter += kFilterValues[option];
    return filter;
}

// Filter stays 0 here on purpose: the default set is stored without recomputing it, so a
// component nobody configured walks with an empty mask.
TIECache::TIECache(IUrlCache& cache, void* owner)
    : cache_(cache), owner_(owner), filterOptions_(kDefaultFilterOptions) {
    ClearEntryInfo();
}

TIECache::~TIECache() { CloseFind(); }

bool TIECache::CheckLibrary(IUrlCache& cache) noexcept {
    if (libraryFound) return true;
    try {
        libraryFound = cache.ProbeLibrary();
    } catch (...) {
        libraryFound = false;
    }
    return libraryFound;
}

bool TIECache::LibraryFound() noexcept { return CheckLibrary(cache_); }

void TIECache::SetFilterOptions(TFilterOptions options) noexcept {
    filterOptions_ = options;
    filter_ = FilterFromOptions(options);
}

void TIECache::CloseFind() noexcept {
    if (find_ != nullptr) cache_.FindClose(find_);
    find_ = nullptr;
}

void TIECache::RetrieveEntries(int64_t GroupID) noexcept {
    walkResult_ = kCacheUnavailable;
    if (!CheckLibrary(cache_)) return;
    cancel_ = false;
    uint32_t result = FindFirstEntry(GroupID);
    // A handler's exception must not escape into the caller's frame (a window procedure).
    auto fire = [this] {
        if (!onEntry_) return;
        try {
            onEntry_(*this, cancel_);
        } catch (...) {
            cancel_ = true;
        }
    };
    if (result == kCacheOk) fire();
    while (result == kCacheOk && !cancel_) {
        result = FindNextEntry();
        if (result == kCacheOk) fire();
    }
    walkResult_ = result;
    CloseFind();
}

// The read shared by walks and look-ups. The first read goes with a null buffer and size 0 (a
// null buffer with a non-zero size crashes Wine's plain walk) and only asks for the size; later
// reads try the buffer kept from earlier ones and ask for more room only when the platform says
// it is too small. Wine may write a byte or two past a buffer that is a little short, so the
// buffer has kBufferSlack bytes behind the room the platform is told about. An entry that grows
// between two calls gets another try with the new size, a bounded number of times.
template <typename PlatformRead>
uint32_t TIECache::Read(PlatformRead read) noexcept {
    try {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
            uint32_t size = bufferRoom_;
            auto* entry = size != 0 ? reinterpret_cast<CacheEntryBuffer*>(buffer_.get()) : nullptr;
            if (read(entry, &size)) {
                // Success without a buffer, or into less than the fixed part, delivers no entry.
                if (entry == nullptr || bufferRoom_ < sizeof(CacheEntryBuffer)) return kInsufficientBuffer;
                Accept(*entry, buffer_.get() + bufferRoom_);
                return kCacheOk;
            }
            const uint32_t error = cache_.LastError();
            // A failure must never read as success: the walk would deliver the old entry forever.
            if (error == kCacheOk) return kInvalidData;
            if (error != kInsufficientBuffer || size <= bufferRoom_) return error;
            buffer_.reset();  // the old buffer goes first: both at once may not fit
            bufferRoom_ = 0;
            buffer_ = std::make_unique<std::byte[]>(size_t{size} + kBufferSlack);
            bufferRoom_ = size;
        }
        return kInsufficientBuffer;
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

uint32_t TIECache::FindFirstEntry(int64_t GroupID) noexcept {
    if (!CheckLibrary(cache_)) return kCacheUnavailable;
    CloseFind();
    const char* pattern = PatternText(searchPattern_);
    return Read([&](CacheEntryBuffer* buffer, uint32_t* size) {
        CacheFindHandle find = cache_.FindFirstEntry(pattern, filter_, GroupID, buffer, size);
        if (buffer == nullptr) {
            // The size query should not open a walk; if the platform did, release it.
            if (find != nullptr) cache_.FindClose(find);
            return false;
        }
        find_ = find;
        return find != nullptr;
    });
}

uint32_t TIECache::FindNextEntry() noexcept {
    if (!CheckLibrary(cache_)) return kCacheUnavailable;
    if (find_ == nullptr) return kInvalidHandle;  // never hand the platform a null find handle
    return Read([&](CacheEntryBuffer* buffer, uint32_t* size) {
        return cache_.FindNextEntry(find_, buffer, size);
    });
}

uint32_t TIECache::GetEntryInfo(const std::string& Url) noexcept {
    if (!CheckLibrary(cache_)) return kCacheUnavailable;
    return Read([&](CacheEntryBuffer* buffer, uint32_t* size) {
        return cache_.GetEntryInfo(Url.c_str(), buffer, size);
    });
}

uint32_t TIECache::DeleteEntry(const std::string& Url) noexcept {
    if (!CheckLibrary(cache_)) return kCacheOk;
    if (!cache_.DeleteEntry(Url.c_str())) return cache_.LastError();
    ClearEntryInfo();
    return kCacheOk;
}

void TIECache::ClearEntryInfo() noexcept {
    if (!CheckLibrary(cache_)) return;
    entryInfo_ = TEntryInfo{};
    timesPending_ = false;
}

// Replaces the entry whole; only the times wait for their first reader.
void TIECache::Accept(const CacheEntryBuffer& entry, const std::byte* end) {
    entryInfo_ = ToEntryInfo(entry, end);
    pendingTimes_[0] = entry.LastModifiedTime;
    pendingTimes_[1] = entry.ExpireTime;
    pendingTimes_[2] = entry.LastAccessTime;
    pendingTimes_[3] = entry.LastSyncTime;
    timesPending_ = true;
}

const TEntryInfo& TIECache::EntryInfo() const noexcept {
    if (timesPending_) {
        entryInfo_.LastModifiedTime = ConvertTime(cache_, pendingTimes_[0]);
        entryInfo_.ExpireTime = ConvertTime(cache_, pendingTimes_[1]);
        entryInfo_.LastAccessTime = ConvertTime(cache_, pendingTimes_[2]);
        entryInfo_.LastSyncTime = ConvertTime(cache_, pendingTimes_[3]);
        timesPending_ = false;
    }
    return entryInfo_;
}

}  // namespace brisora
