// The URL cache on Windows: WinINet bound at run time, with a stand-in where its Ex walk is a stub.
#pragma once

#include <map>
#include <memory>

#include "platform/UrlCache.h"

namespace brisora {

// Mirrors WinINet one to one. Where the library exports FindFirstUrlCacheEntryExA only as a
// stub (Wine), walks go through the plain FindFirstUrlCacheEntryA/FindNextUrlCacheEntryA and
// the entry-type filter is applied here, so that callers see what the Ex walk delivers on
// Windows: the same entries, the same buffer protocol, the same error codes.
class UrlCacheWin32 final : public IUrlCache {
public:
    UrlCacheWin32();
    ~UrlCacheWin32() override;
    UrlCacheWin32(const UrlCacheWin32&) = delete;
    UrlCacheWin32& operator=(const UrlCacheWin32&) = delete;

    bool ProbeLibrary() override;
    CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId,
                                   CacheEntryBuffer* buffer, uint32_t* size) override;
    bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) override;
    void FindClose(CacheFindHandle find) override;
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override;
    bool DeleteEntry(const char* url) override;
    uint32_t LastError() override;
    bool FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) override;

    // True once a walk found the Ex walk stubbed and switched to the plain walk.
    bool UsesPlainWalk() const { return exWalkState_ == ExWalkState::Stub; }

    class EntryBuffer;

private:
    class PlainWalk;
    enum class ExWalkState { Unknown, Works, Stub };

    bool ExWalkIsStub();
    CacheFindHandle PlainFindFirst(const char* pattern, uint32_t filter, int64_t groupId,
                                   CacheEntryBuffer* buffer, uint32_t* size);
    bool PlainFindNext(PlainWalk& walk, CacheEntryBuffer* buffer, uint32_t* size);

    ExWalkState exWalkState_ = ExWalkState::Unknown;
    // Plain walks in progress, keyed by the handle given to the caller.
    std::map<CacheFindHandle, std::unique_ptr<PlainWalk>> plainWalks_;
    std::unique_ptr<EntryBuffer> lookup_;  // the look-ups' buffer, kept between them
};

// The process-wide instance.
UrlCacheWin32& PlatformUrlCache();

}  // namespace brisora
