// TIECache: walks, looks up and deletes entries of the browser's URL cache, one entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/UrlCache.h"

namespace brisora {

// Entry kinds a walk may pass; each adds the platform's cache-entry-type bit to the filter.
enum TFilterOption : uint8_t {
    NORMAL_ENTRY,
    STABLE_ENTRY,
    STICKY_ENTRY,
    COOKIE_ENTRY,
    URLHISTORY_ENTRY,
    TRACK_OFFLINE_ENTRY,
    TRACK_ONLINE_ENTRY,
    SPARSE_ENTRY,
    OCX_ENTRY,
};

// A set over the nine options, stored as 16 bits (bit i = option i).
class TFilterOptions {
public:
    constexpr TFilterOptions() = default;
    constexpr TFilterOptions(std::initializer_list<TFilterOption> options) {
        for (TFilterOption option : options) bits_ = static_cast<uint16_t>(bits_ | (1u << option));
    }
    static constexpr TFilterOptions FromBits(uint16_t bits) {
        TFilterOptions set;
        set.bits_ = static_cast<uint16_t>(bits & 0x1FF);
        return set;
    }
    static constexpr TFilterOptions All() { return FromBits(0x1FF); }

    constexpr uint16_t Bits() const { return bits_; }
    constexpr bool Contains(TFilterOption option) const { return (bits_ >> option) & 1u; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TFilterOptions, TFilterOptions) = default;

private:
    uint16_t bits_ = 0;
};

// Which part of the cache a walk covers.
enum TSearchPattern : uint8_t {
    spAll,      // no pattern: every container
    spCookies,  // "Cookie:"
    spHistory,  // "Visited:"
    spUrl,      // "": the content entries
};

// Local date-time: days since 1899-12-30 00:00, time of day as the fraction; 0 when unknown.
using TDateTime = double;

// One cache entry; the strings are copies, nothing points into the platform's buffer.
struct TEntryInfo {
    std::string SourceUrlName;
    std::string LocalFileName;
    uint32_t EntryType = 0;
    uint32_t UseCount = 0;
    uint32_t HitRate = 0;
    uint32_t Size = 0;  // low 32 bits of the entry's size
    TDateTime LastModifiedTime = 0;
    TDateTime ExpireTime = 0;
    TDateTime LastAccessTime = 0;
    TDateTime LastSyncTime = 0;
    std::string HeaderInfo;  // up to the first NUL byte
    std::string FileExtension;
    uint32_t ExemptDelta = 0;

    friend bool operator==(const TEntryInfo&, const TEntryInfo&) = default;
};

class TIECache;

// Fired once per entry of a walk; the entry is in Sender.EntryInfo(). Setting Cancel ends the
// walk after this entry.
using TOnEntryEvent = std::function<void(TIECache& Sender, bool& Cancel)>;

// Result codes of the operations below.
inline constexpr uint32_t kCacheOk = 0;
inline constexpr uint32_t kCacheUnavailable = 2;  // the cache functions are missing
inline constexpr uint32_t kCacheOutOfMemory = 8;   // ERROR_NOT_ENOUGH_MEMORY, also for our own buffer
inline constexpr uint32_t kCacheWalkComplete = 259;  // ERROR_NO_MORE_ITEMS: the walk reached its end

// Single-threaded, synchronous. No operation throws: failures come back as result codes.
class TIECache {
public:
    explicit TIECache(IUrlCache& cache, void* owner = nullptr);
    ~TIECache();
    TIECache(const TIECache&) = delete;
    TIECache& operator=(const TIECache&) = delete;

    // The module-wide availability check: a positive answer is remembered for the process,
    // a negative one is asked again next time.
    static bool CheckLibrary(IUrlCache& cache) noexcept;
    bool LibraryFound() noexcept;

    TFilterOptions FilterOptions() const noexcept { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options) noexcept;  // recomputes Filter()
    uint32_t Filter() const noexcept { return filter_; }
    TSearchPattern SearchPattern() const noexcept { return searchPattern_; }
    void SetSearchPattern(TSearchPattern pattern) noexcept { searchPattern_ = pattern; }
    const TOnEntryEvent& OnEntry() const noexcept { return onEntry_; }
    void SetOnEntry(TOnEntryEvent handler) noexcept { onEntry_ = std::move(handler); }
    // The current entry. Its four times are converted when it is first read here, so walks and
    // look-ups that only need the names below skip that work.
    const TEntryInfo& EntryInfo() const noexcept;
    const std::string& EntrySourceUrlName() const noexcept { return entryInfo_.SourceUrlName; }
    const std::string& EntryLocalFileName() const noexcept { return entryInfo_.LocalFileName; }
    void* Owner() const noexcept { return owner_; }

    // Walks the entries of SearchPattern/Filter in the platform's order, firing OnEntry.
    void RetrieveEntries(int64_t GroupID) noexcept;
    // How the last RetrieveEntries ended: kCacheWalkComplete when it ran to the last entry, 0
    // when OnEntry cancelled it, otherwise the code of the step that failed (kCacheUnavailable
    // when the cache functions are missing). Only a complete walk saw the whole cache.
    uint32_t WalkResult() const noexcept { return walkResult_; }
    // The two steps of a walk; the walk's handle stays open until the next FindFirstEntry,
    // the end of RetrieveEntries or destruction.
    uint32_t FindFirstEntry(int64_t GroupID) noexcept;
    uint32_t FindNextEntry() noexcept;
    // On failure EntryInfo() keeps its previous content.
    uint32_t GetEntryInfo(const std::string& Url) noexcept;
    // 0 on success and when the cache functions are missing (nothing deleted then).
    uint32_t DeleteEntry(const std::string& Url) noexcept;
    void ClearEntryInfo() noexcept;

private:
    void CloseFind() noexcept;
    template <typename PlatformRead>
    uint32_t Read(PlatformRead read) noexcept;
    void Accept(const CacheEntryBuffer& entry, const std::byte* end);

    IUrlCache& cache_;
    void* owner_;
    TSearchPattern searchPattern_ = spAll;
    TFilterOptions filterOptions_;
    uint32_t filter_ = 0;
    TOnEntryEvent onEntry_;
    CacheFindHandle find_ = nullptr;
    bool cancel_ = false;
    uint32_t walkResult_ = kCacheOk;
    // The entry buffer, reused from read to read and grown to the largest entry seen, so that a
    // read normally costs one platform call instead of a size query plus the read. bufferRoom_
    // is what the platform is told; kBufferSlack more bytes lie behind it (see IECache.cpp).
    std::unique_ptr<std::byte[]> buffer_;
    uint32_t bufferRoom_ = 0;
    mutable TEntryInfo entryInfo_;
    mutable bool timesPending_ = false;  // pendingTimes_ not yet converted into entryInfo_
    CacheFileTime pendingTimes_[4] = {};
};

// The platform's entry-type mask for a set of options (0 for the empty set).
uint32_t FilterFromOptions(TFilterOptions options) noexcept;

namespace detail {
// Forgets a remembered positive availability answer (tests only).
void ResetLibraryCheck() noexcept;
}  // namespace detail

}  // namespace brisora
