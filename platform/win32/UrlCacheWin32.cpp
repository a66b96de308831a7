// WinINet URL-cache adapter: run-time binding, the two-call buffer protocol, the Wine Ex-walk stand-in.
#include "platform/win32/UrlCacheWin32.h"

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/CrashFilter.h"

namespace brisora {

// The core reads WinINet's buffers through CacheEntryBuffer: the layouts must be the same.
static_assert(sizeof(CacheEntryBuffer) == sizeof(INTERNET_CACHE_ENTRY_INFOA));
#define BRISORA_SAME_OFFSET(field) \
    static_assert(offsetof(CacheEntryBuffer, field) == offsetof(INTERNET_CACHE_ENTRY_INFOA, field))
BRISORA_SAME_OFFSET(dwStructSize);
BRISORA_SAME_OFFSET(lpszSourceUrlName);
BRISORA_SAME_OFFSET(lpszLocalFileName);
BRISORA_SAME_OFFSET(CacheEntryType);
BRISORA_SAME_OFFSET(dwUseCount);
BRISORA_SAME_OFFSET(dwHitRate);
BRISORA_SAME_OFFSET(dwSizeLow);
BRISORA_SAME_OFFSET(dwSizeHigh);
BRISORA_SAME_OFFSET(LastModifiedTime);
BRISORA_SAME_OFFSET(ExpireTime);
BRISORA_SAME_OFFSET(LastAccessTime);
BRISORA_SAME_OFFSET(LastSyncTime);
BRISORA_SAME_OFFSET(lpHeaderInfo);
BRISORA_SAME_OFFSET(dwHeaderInfoSize);
BRISORA_SAME_OFFSET(lpszFileExtension);
BRISORA_SAME_OFFSET(dwExemptDelta);
#undef BRISORA_SAME_OFFSET
static_assert(sizeof(CacheFileTime) == sizeof(FILETIME) && sizeof(CacheSystemTime) == sizeof(SYSTEMTIME));

namespace {

// The names whose presence makes the cache usable, resolved in this order.
constexpr const char* kProbedNames[] = {"FindFirstUrlCacheGroup", "FindNextUrlCacheGroup",
                                        "GetUrlCacheGroupAttributeA", "SetUrlCacheGroupAttributeA",
                                        "FindFirstUrlCacheEntryExA"};

template <typename Function>
Function Resolve(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    Function function = nullptr;
    static_assert(sizeof(function) == sizeof(address));
    std::memcpy(&function, &address, sizeof(function));
    return function;
}

// WinINet's functions, bound once the library loads. The module stays loaded for the life of
// the process (never freed), so the pointers stay valid.
struct WinInet {
    decltype(&FindFirstUrlCacheEntryExA) findFirstEx = nullptr;
    decltype(&FindNextUrlCacheEntryExA) findNextEx = nullptr;
    decltype(&FindFirstUrlCacheEntryA) findFirst = nullptr;
    decltype(&FindNextUrlCacheEntryA) findNext = nullptr;
    decltype(&FindCloseUrlCache) findClose = nullptr;
    decltype(&GetUrlCacheEntryInfoExA) getEntryInfoEx = nullptr;
    decltype(&DeleteUrlCacheEntryA) deleteEntry = nullptr;
};

const WinInet& Api() {
    static WinInet api;
    static bool bound = false;
    if (!bound) {
        HMODULE module = LoadLibraryA("wininet.dll");
        if (module != nullptr) {
            api.findFirstEx = Resolve<decltype(api.findFirstEx)>(module, "FindFirstUrlCacheEntryExA");
            api.findNextEx = Resolve<decltype(api.findNextEx)>(module, "FindNextUrlCacheEntryExA");
            api.findFirst = Resolve<decltype(api.findFirst)>(module, "FindFirstUrlCacheEntryA");
            api.findNext = Resolve<decltype(api.findNext)>(module, "FindNextUrlCacheEntryA");
            api.findClose = Resolve<decltype(api.findClose)>(module, "FindCloseUrlCache");
            api.getEntryInfoEx = Resolve<decltype(api.getEntryInfoEx)>(module, "GetUrlCacheEntryInfoExA");
            api.deleteEntry = Resolve<decltype(api.deleteEntry)>(module, "DeleteUrlCacheEntryA");
            bound = true;
        }
    }
    return api;
}

bool FailWith(DWORD error) {
    SetLastError(error);
    return false;
}

auto AsInfo(void* buffer) { return static_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer); }
auto AsInfo(CacheEntryBuffer* buffer) { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer); }

}  // namespace

// One entry read into our own buffer, which is kept and grown across reads: a read normally costs
// one library call (about 0.7 ms under Wine) instead of a size query plus the read. The library
// is told exactly the room it asked for before; Wine writes a byte or two past a buffer that is a
// little too short, and the slack behind that room takes those bytes. A null buffer always goes
// with size 0: a null buffer with a non-zero size crashes Wine's plain walk. A call that fails for
// lack of room does not advance the walk.
class UrlCacheWin32::EntryBuffer {
public:
    template <typename Step>
    bool Read(Step step) {
        length_ = 0;
        for (int attempt = 0; attempt < 4; ++attempt) {  // more than two only if the entry keeps growing
            DWORD size = room_;
            auto* info = room_ != 0 ? AsInfo(storage_.data()) : nullptr;
            if (step(info, &size)) {
                if (info == nullptr) return FailWith(ERROR_INVALID_DATA);
                length_ = size >= sizeof(INTERNET_CACHE_ENTRY_INFOA) && size <= room_ ? size : room_;
                return true;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_INSUFFICIENT_BUFFER) return false;
            if (size <= room_ || size < sizeof(INTERNET_CACHE_ENTRY_INFOA)) return FailWith(ERROR_INVALID_DATA);
            storage_.assign(size_t{size} + kSlack, '\0');
            room_ = size;
        }
        return FailWith(ERROR_INSUFFICIENT_BUFFER);
    }

    bool Empty() const { return length_ == 0; }
    void Clear() { length_ = 0; }
    const char* Data() const { return storage_.data(); }
    uint32_t Length() const { return length_; }
    uint32_t EntryType() const { return AsInfo(const_cast<char*>(storage_.data()))->CacheEntryType; }

private:
    static constexpr DWORD kSlack = 16;
    std::vector<char> storage_;
    DWORD room_ = 0;
    uint32_t length_ = 0;  // 0: no entry held
};

namespace {

// Copies an entry read into our own buffer to the caller's, moving its string pointers along.
// A caller's buffer that is null or too small gets ERROR_INSUFFICIENT_BUFFER and the size.
bool DeliverEntry(const UrlCacheWin32::EntryBuffer& entry, CacheEntryBuffer* buffer, uint32_t* size) {
    const uint32_t needed = entry.Length();
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return FailWith(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, entry.Data(), needed);
    const auto relocate = [&](char*& pointer) {
        const auto from = reinterpret_cast<uintptr_t>(pointer);
        const auto base = reinterpret_cast<uintptr_t>(entry.Data());
        pointer = (pointer != nullptr && from >= base && from < base + needed)
                      ? reinterpret_cast<char*>(buffer) + (from - base)
                      : nullptr;
    };
    relocate(buffer->lpszSourceUrlName);
    relocate(buffer->lpszLocalFileName);
    relocate(buffer->lpHeaderInfo);
    relocate(buffer->lpszFileExtension);
    *size = needed;
    return true;
}


}  // namespace

// One plain walk with its read-ahead entry: the entry that passed the filter but did not fit
// the caller's buffer stays here, so the caller's next call gets the same entry.
// An entry passes when its type shares a bit with the filter. WinINet documents no meaning for
// a filter of 0 and the real Ex walk cannot be observed here (it is the stub), so 0 is read as
// the empty mask it is: nothing passes. Both users of the cache component pass all nine types.
class UrlCacheWin32::PlainWalk {
public:
    explicit PlainWalk(uint32_t filter) : filter_(filter) {}
    ~PlainWalk() {
        if (find_ != nullptr) Api().findClose(find_);
    }
    PlainWalk(const PlainWalk&) = delete;
    PlainWalk& operator=(const PlainWalk&) = delete;

    bool Open(const char* pattern) {
        const WinInet& api = Api();
        return pending_.Read([&](INTERNET_CACHE_ENTRY_INFOA* buffer, DWORD* size) {
            // A failed first call opens nothing; only the call that succeeds leaves a handle.
            find_ = api.findFirst(pattern, buffer, size);
            return find_ != nullptr;
        });
    }

    // Makes `Pending()` the next entry that passes the filter; false at the end of the walk
    // (ERROR_NO_MORE_ITEMS) or on a failure of the library (its code).
    bool AdvanceToPassing() {
        for (;;) {
            if (!pending_.Empty()) {
                if ((pending_.EntryType() & filter_) != 0) return true;
                pending_.Clear();
            }
            const WinInet& api = Api();
            if (!pending_.Read([&](INTERNET_CACHE_ENTRY_INFOA* buffer, DWORD* size) {
                    return api.findNext(find_, buffer, size) != FALSE;
                }))
                return false;
        }
    }

    const EntryBuffer& Pending() const { return pending_; }
    void Consume() { pending_.Clear(); }

private:
    uint32_t filter_;
    HANDLE find_ = nullptr;
    EntryBuffer pending_;  // empty: nothing read ahead
};

UrlCacheWin32::UrlCacheWin32() : lookup_(std::make_unique<EntryBuffer>()) {}
UrlCacheWin32::~UrlCacheWin32() = default;

bool UrlCacheWin32::ProbeLibrary() {
    const UrlCacheLibraryCall inLibrary;
    // The handle is not kept and the library is not unloaded: the binding in Api() relies on it.
    HMODULE module = LoadLibraryA("wininet.dll");
    if (module == nullptr) return false;
    for (const char* name : kProbedNames)
        if (GetProcAddress(module, name) == nullptr) return false;
    return true;
}

// Wine 8 exports the Ex walk as a stub that fails with error 2 and leaves the size alone. On
// Windows a sizing call fails with ERROR_INSUFFICIENT_BUFFER (or ERROR_NO_MORE_ITEMS on an
// empty cache). A stub-like answer sends this walk the plain way; it is remembered only once
// the plain walk shows entries the Ex walk did not, so an empty cache settles nothing.
bool UrlCacheWin32::ExWalkIsStub() {
    if (exWalkState_ != ExWalkState::Unknown) return exWalkState_ == ExWalkState::Stub;
    const WinInet& api = Api();
    if (api.findFirstEx == nullptr) return false;
    DWORD exSize = 0;
    SetLastError(ERROR_SUCCESS);
    HANDLE exFind = api.findFirstEx(nullptr, 0, 0xFFFFFFFF, 0, nullptr, &exSize, nullptr, nullptr, nullptr);
    const DWORD exError = GetLastError();
    if (exFind != nullptr) {
        api.findClose(exFind);
        exWalkState_ = ExWalkState::Works;
        return false;
    }
    if (exError == ERROR_INSUFFICIENT_BUFFER) {
        exWalkState_ = ExWalkState::Works;
        return false;
    }
    const bool stubLike = (exError == ERROR_FILE_NOT_FOUND || exError == ERROR_CALL_NOT_IMPLEMENTED) && exSize == 0;
    if (!stubLike || api.findFirst == nullptr || api.findNext == nullptr) return false;
    DWORD plainSize = 0;
    HANDLE plainFind = api.findFirst(nullptr, nullptr, &plainSize);
    if (plainFind != nullptr) api.findClose(plainFind);
    if (plainSize > 0) exWalkState_ = ExWalkState::Stub;
    return true;
}

CacheFindHandle UrlCacheWin32::FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId,
                                              CacheEntryBuffer* buffer, uint32_t* size) {
    const UrlCacheLibraryCall inLibrary;
    if (size == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const WinInet& api = Api();
    if (api.findFirstEx == nullptr || api.findClose == nullptr) {
        FailWith(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (ExWalkIsStub()) return PlainFindFirst(pattern, filter, groupId, buffer, size);
    DWORD exSize = buffer != nullptr ? *size : 0;
    HANDLE find = api.findFirstEx(pattern, 0, filter, groupId, AsInfo(buffer), &exSize, nullptr, nullptr, nullptr);
    const DWORD error = GetLastError();
    *size = exSize;
    if (find == nullptr) SetLastError(error);
    return find;
}

bool UrlCacheWin32::FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) {
    const UrlCacheLibraryCall inLibrary;
    if (size == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    if (auto walk = plainWalks_.find(find); walk != plainWalks_.end())
        return PlainFindNext(*walk->second, buffer, size);
    const WinInet& api = Api();
    if (api.findNextEx == nullptr) return FailWith(ERROR_PROC_NOT_FOUND);
    DWORD exSize = buffer != nullptr ? *size : 0;
    const bool ok = api.findNextEx(find, AsInfo(buffer), &exSize, nullptr, nullptr, nullptr) != FALSE;
    const DWORD error = GetLastError();
    *size = exSize;
    return ok || FailWith(error);
}

void UrlCacheWin32::FindClose(CacheFindHandle find) {
    const UrlCacheLibraryCall inLibrary;
    if (find == nullptr) return;
    if (plainWalks_.erase(find) > 0) return;
    if (Api().findClose != nullptr) Api().findClose(find);
}

CacheFindHandle UrlCacheWin32::PlainFindFirst(const char* pattern, uint32_t filter, int64_t groupId,
                                              CacheEntryBuffer* buffer, uint32_t* size) {
    // The plain walk knows no groups; every caller walks the whole cache (group 0).
    if (groupId != 0) {
        FailWith(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    {
        auto walk = std::make_unique<PlainWalk>(filter);
        if (walk->Open(pattern) && walk->AdvanceToPassing()) {
            if (DeliverEntry(walk->Pending(), buffer, size)) {
                walk->Consume();
                CacheFindHandle handle = walk.get();
                plainWalks_.emplace(handle, std::move(walk));
                return handle;
            }
        }
        error = GetLastError();
    }  // the walk is closed before the error is set again: closing may overwrite it
    FailWith(error);
    return nullptr;
}

bool UrlCacheWin32::PlainFindNext(PlainWalk& walk, CacheEntryBuffer* buffer, uint32_t* size) {
    if (walk.Pending().Empty() && !walk.AdvanceToPassing()) return false;
    if (!DeliverEntry(walk.Pending(), buffer, size)) return false;
    walk.Consume();
    return true;
}

bool UrlCacheWin32::GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) {
    const UrlCacheLibraryCall inLibrary;
    if (size == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    const WinInet& api = Api();
    if (api.getEntryInfoEx == nullptr) return FailWith(ERROR_PROC_NOT_FOUND);
    const auto lookup = [&](INTERNET_CACHE_ENTRY_INFOA* into, DWORD* intoSize) {
        return api.getEntryInfoEx(url, into, intoSize, nullptr, nullptr, nullptr, 0) != FALSE;
    };
    if (buffer == nullptr) {  // the sizing call: size 0 with the null buffer
        DWORD needed = 0;
        if (lookup(nullptr, &needed)) return FailWith(ERROR_INVALID_DATA);
        const DWORD error = GetLastError();
        *size = needed;
        return FailWith(error);
    }
    // Read into our own buffer, then copy: the library never sees a buffer that could be short.
    return lookup_->Read(lookup) && DeliverEntry(*lookup_, buffer, size);
}

bool UrlCacheWin32::DeleteEntry(const char* url) {
    const UrlCacheLibraryCall inLibrary;
    const WinInet& api = Api();
    if (api.deleteEntry == nullptr) return FailWith(ERROR_PROC_NOT_FOUND);
    return api.deleteEntry(url) != FALSE;
}

uint32_t UrlCacheWin32::LastError() { return GetLastError(); }

bool UrlCacheWin32::FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) {
    FILETIME utcTime{utc.dwLowDateTime, utc.dwHighDateTime};
    FILETIME localTime{};
    SYSTEMTIME calendar{};
    if (!FileTimeToLocalFileTime(&utcTime, &localTime) || !FileTimeToSystemTime(&localTime, &calendar))
        return false;
    static_assert(sizeof(calendar) == sizeof(local));
    std::memcpy(&local, &calendar, sizeof(local));
    return true;
}

UrlCacheWin32& PlatformUrlCache() {
    static UrlCacheWin32 cache;
    return cache;
}

IUrlCache& SystemUrlCache() { return PlatformUrlCache(); }

}  // namespace brisora
