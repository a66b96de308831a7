// The browser's URL cache as trace discovery needs it: walks by pattern, look-ups and deletes by URL.
#pragma once

#include <cstdint>

namespace brisora {

struct CacheFileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

struct CacheSystemTime {
    uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// Same layout as INTERNET_CACHE_ENTRY_INFOA (the Win32 adapter static_asserts it), so the
// platform fills the buffer directly and the core reads the entry exactly as WinINet wrote it.
// The strings point into the same buffer, behind the fixed part.
struct CacheEntryBuffer {
    uint32_t dwStructSize;
    char* lpszSourceUrlName;
    char* lpszLocalFileName;
    uint32_t CacheEntryType;
    uint32_t dwUseCount;
    uint32_t dwHitRate;
    uint32_t dwSizeLow;
    uint32_t dwSizeHigh;
    CacheFileTime LastModifiedTime;
    CacheFileTime ExpireTime;
    CacheFileTime LastAccessTime;
    CacheFileTime LastSyncTime;
    char* lpHeaderInfo;
    uint32_t dwHeaderInfoSize;
    char* lpszFileExtension;
    uint32_t dwExemptDelta;  // a union with dwReserved in the platform header
};

using CacheFindHandle = void*;

// Mirrors the WinINet calls one to one, including their buffer protocol: called with a null
// buffer (and *size 0) a read fails and stores the size the entry needs; called with a buffer
// too small it fails the same way. Failures leave their code for LastError().
class IUrlCache {
public:
    virtual ~IUrlCache() = default;

    // Loads the cache library and resolves the names the component relies on. Not remembered:
    // every call probes again.
    virtual bool ProbeLibrary() = 0;

    // Null on failure (nothing matches, buffer too small, ...).
    virtual CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId,
                                           CacheEntryBuffer* buffer, uint32_t* size) = 0;
    virtual bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) = 0;
    virtual void FindClose(CacheFindHandle find) = 0;
    virtual bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) = 0;
    virtual bool DeleteEntry(const char* url) = 0;
    virtual uint32_t LastError() = 0;

    // UTC file time -> local calendar time; false when either conversion fails.
    virtual bool FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) = 0;
};

// The system's URL cache (WinINet on Windows).
IUrlCache& SystemUrlCache();

}  // namespace brisora
