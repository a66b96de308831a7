// An in-memory URL cache with the platform's buffer protocol, patterns, filter and error codes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/UrlCache.h"

namespace brisora::fakes {

// Entry-type bits as the platform defines them.
inline constexpr uint32_t kNormalEntry = 0x00000001;
inline constexpr uint32_t kCookieEntry = 0x00100000;
inline constexpr uint32_t kHistoryEntry = 0x00200000;

// Last-error codes the fake leaves behind.
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorNoMoreItems = 259;

struct FakeCacheEntry {
    std::optional<std::string> url;
    std::optional<std::string> localFile;
    uint32_t type = kNormalEntry;
    uint32_t useCount = 0;
    uint32_t hitRate = 0;
    uint32_t sizeLow = 0;
    uint32_t sizeHigh = 0;
    CacheFileTime lastModified{};
    CacheFileTime expire{};
    CacheFileTime lastAccess{};
    CacheFileTime lastSync{};
    std::optional<std::string> header;  // raw bytes, may hold NULs; a NUL is added behind them
    std::optional<std::string> extension;
    uint32_t exemptDelta = 0;
    // Bytes the entry grows by right after its next read that finds no buffer or one too small, so
    // that the read that follows finds the buffer too small again; with keepsGrowing after every one.
    uint32_t growAfterSizeQuery = 0;
    bool keepsGrowing = false;
    uint32_t extraBytes = 0;  // growth so far: hidden room at the end of the entry's buffer
    bool removed = false;
};

// Containers in the order a walk without pattern visits them.
enum class FakeContainer { Cookies, History, Content };

// Calls whose next buffer-bearing use can be made to fail with a chosen code.
enum class FakeOperation { FindFirst, FindNext, GetEntryInfo, DeleteEntry };

class FakeUrlCache : public IUrlCache {
public:
    FakeUrlCache();
    ~FakeUrlCache() override;
    FakeUrlCache(const FakeUrlCache&) = delete;
    FakeUrlCache& operator=(const FakeUrlCache&) = delete;

    // Filling. URLs are taken as given ("Cookie:user@host/", "Visited: user@http://...").
    // The returned reference stays valid for the life of the fake.
    FakeCacheEntry& AddContent(const std::string& url, const std::string& localFile);
    FakeCacheEntry& AddCookie(const std::string& url, const std::string& localFile);
    FakeCacheEntry& AddHistory(const std::string& url);
    FakeCacheEntry& Add(FakeContainer container, FakeCacheEntry entry);
    bool Contains(const std::string& url) const;
    // Removes behind the component's back (an entry vanishing between walk and look-up).
    void Remove(const std::string& url);

    // Behaviour switches.
    void SetLibraryPresent(bool present) { libraryPresent_ = present; }
    // Look-ups of `url` find the entry of `other`, as Wine's cache does for URLs whose hashes
    // collide (it finds entries by hash alone).
    void AnswerLookUpsOf(const std::string& url, const std::string& other) { lookUpAliases_[url] = other; }
    void FailNext(FakeOperation operation, uint32_t code) { failNext_[Index(operation)] = code; }
    // File times map to local calendar fields by a fixed offset; these override single values.
    void SetUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }
    void SetTimeConversion(uint64_t fileTime, std::optional<CacheSystemTime> local);

    // Counters.
    int ProbeCalls() const { return probeCalls_; }
    int FindFirstCalls() const { return findFirstCalls_; }  // two per walk (size query, read)
    int GetEntryInfoCalls() const { return getEntryInfoCalls_; }  // two per look-up
    int DeleteCalls() const { return deleteCalls_; }
    int OpenWalks() const { return static_cast<int>(walks_.size()); }
    uint32_t LastFilter() const { return lastFilter_; }
    const char* LastPatternOrNull() const { return lastPatternNull_ ? nullptr : lastPattern_.c_str(); }
    uint32_t LastBufferSize() const { return lastBufferSize_; }
    void ResetCounters();

    // IUrlCache
    bool ProbeLibrary() override;
    CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId,
                                   CacheEntryBuffer* buffer, uint32_t* size) override;
    bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) override;
    void FindClose(CacheFindHandle find) override;
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override;
    bool DeleteEntry(const char* url) override;
    uint32_t LastError() override { return lastError_; }
    bool FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) override;

private:
    std::map<std::string, std::string> lookUpAliases_;
    struct Walk;
    static size_t Index(FakeOperation operation) { return static_cast<size_t>(operation); }
    std::deque<FakeCacheEntry>& Entries(FakeContainer container);
    FakeCacheEntry* Find(const std::string& url);
    FakeCacheEntry* NextMatch(Walk& walk);
    bool TakeFailure(FakeOperation operation);
    bool Read(FakeCacheEntry& entry, CacheEntryBuffer* buffer, uint32_t* size);

    std::array<std::deque<FakeCacheEntry>, 3> containers_;
    std::unordered_map<std::string, FakeCacheEntry*> byUrl_;
    std::map<Walk*, std::unique_ptr<Walk>> walks_;
    std::array<std::optional<uint32_t>, 4> failNext_;
    std::map<uint64_t, std::optional<CacheSystemTime>> timeOverrides_;
    bool libraryPresent_ = true;
    int utcOffsetMinutes_ = 0;
    uint32_t lastError_ = 0;
    int probeCalls_ = 0;
    int findFirstCalls_ = 0;
    int getEntryInfoCalls_ = 0;
    int deleteCalls_ = 0;
    uint32_t lastFilter_ = 0;
    std::string lastPattern_;
    bool lastPatternNull_ = true;
    uint32_t lastBufferSize_ = 0;
};

}  // namespace brisora::fakes
