// Fuzz target: a URL cache that answers every call from the fuzzer's bytes: success or failure,
// any error code, any needed size, any entry bytes, string pointers into the buffer, past its end
// or anywhere, a byte or two written past a short buffer (as Wine does). Reading entries (TIECache),
// building trace lists (TMyIECacheList) and listing sites (CachedSites) must neither crash, hang,
// read outside the buffer, nor allocate more than the bytes they were given allow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/CachedSites.h"
#include "engine/IECache.h"
#include "engine/MyIECacheList.h"
#include "platform/UrlCache.h"

namespace {

using namespace brisora;

class FuzzedUrlCache final : public IUrlCache {
public:
    FuzzedUrlCache(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ProbeLibrary() override { return Byte() != 0xFF; }
    CacheFindHandle FindFirstEntry(const char*, uint32_t, int64_t, CacheEntryBuffer* buffer, uint32_t* size) override {
        return Answer(buffer, size) ? &handle_ : nullptr;
    }
    bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) override {
        if (find != &handle_) std::abort();  // only what FindFirstEntry gave may come back
        return Answer(buffer, size);
    }
    void FindClose(CacheFindHandle find) override {
        if (find != &handle_) std::abort();
    }
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override {
        if (url == nullptr) std::abort();
        return Answer(buffer, size);
    }
    bool DeleteEntry(const char*) override {
        lastError_ = Byte();
        return Byte() & 1;
    }
    uint32_t LastError() override { return lastError_; }
    bool FileTimeToLocalSystemTime(const CacheFileTime&, CacheSystemTime& local) override {
        if (Byte() & 1) return false;
        Take(&local, sizeof local);
        return true;
    }

private:
    uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    uint32_t Word() {
        uint32_t value = 0;
        Take(&value, sizeof value);
        return value;
    }
    // Copies up to `count` input bytes to `to`; zeros once the input is used up.
    void Take(void* to, size_t count) {
        const size_t have = offset_ < size_ ? std::min(count, size_ - offset_) : 0;
        std::memcpy(to, data_ + offset_, have);
        std::memset(static_cast<char*>(to) + have, 0, count - have);
        offset_ += have;
    }
    size_t Left() const { return size_ - std::min(offset_, size_); }

    // One platform read. The input is used up: "no more items", so every walk ends.
    bool Answer(CacheEntryBuffer* buffer, uint32_t* size) {
        if (Left() == 0) {
            lastError_ = 259;
            return false;
        }
        const uint32_t given = *size;  // the room the caller gave
        const uint8_t how = Byte();
        // Any size the platform may claim to need, bounded by the bytes it could still deliver.
        const uint32_t bound = static_cast<uint32_t>(sizeof(CacheEntryBuffer) + Left() + 64);
        const uint32_t needed = Word() % (bound + 1);
        switch (how % 4) {
            case 0: {  // failure with any code (0 included), sometimes a size
                lastError_ = how & 0x80 ? 122 : Word();
                if (how & 0x40) *size = needed;
                if (buffer != nullptr && (how & 0x20)) {
                    // Wine writes a byte or two past a buffer a little too short.
                    std::memset(reinterpret_cast<char*>(buffer) + given, 0x5A, 2);
                }
                return false;
            }
            case 1:  // the platform's protocol: too small -> 122 and the size
                if (buffer == nullptr || *size < needed) {
                    *size = needed;
                    lastError_ = 122;
                    return false;
                }
                [[fallthrough]];
            default: {  // success, whatever the buffer: fill what it was given
                if (buffer == nullptr) return how & 0x10;  // a platform claiming success on nothing
                const uint32_t room = *size;
                auto* bytes = reinterpret_cast<char*>(buffer);
                Take(bytes, std::min<size_t>(room, Left()));
                if (room >= sizeof(CacheEntryBuffer)) {
                    char** pointers[] = {&buffer->lpszSourceUrlName, &buffer->lpszLocalFileName, &buffer->lpHeaderInfo,
                                         &buffer->lpszFileExtension};
                    for (char** pointer : pointers) {
                        const uint8_t where = Byte();
                        const uint32_t at = Word();
                        if (where % 4 == 0) *pointer = nullptr;
                        else if (where % 4 == 1) *pointer = bytes + at % room;  // inside
                        else if (where % 4 == 2) *pointer = bytes + room + at % 64;  // just past the end
                        // else: whatever the bytes said, anywhere
                    }
                }
                if (how & 0x08) *size = needed;
                return true;
            }
        }
    }

    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    uint32_t lastError_ = 0;
    int handle_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    detail::ResetLibraryCheck();
    {
        FuzzedUrlCache cache(data, size);
        TIECache reader(cache);
        reader.SetFilterOptions(TFilterOptions::All());
        reader.SetSearchPattern(spUrl);
        size_t entries = 0;
        reader.SetOnEntry([&](TIECache& sender, bool&) {
            const TEntryInfo& info = sender.EntryInfo();  // the times too
            entries += info.SourceUrlName.size() + info.HeaderInfo.size() + 1;
        });
        reader.RetrieveEntries(0);
        reader.GetEntryInfo("http://a/");
        if (entries > size + 1 && entries > 4 * size) std::abort();  // text from nowhere
    }
    detail::ResetLibraryCheck();
    {
        FuzzedUrlCache cache(data, size);
        TMyIECacheList list(cache);
        list.SetPageContent(true);
        list.SetCookies(true);
        list.SetHistory(true);
        list.SetOtherFiles(true);
        list.SetSite("a");
        std::vector<std::string> files, urls;
        try {
            list.Build(&files, &urls);
            list.SetAllTraces(true);
            list.Build(&files, &urls);
        } catch (const std::bad_alloc&) {
            // The platform said out of memory: raised as the rest of a build raises it.
        }
        if (files.size() != urls.size()) std::abort();
        list.DeletePendingHistory();
    }
    detail::ResetLibraryCheck();
    {
        FuzzedUrlCache cache(data, size);
        CachedSites sites(cache);
        try {
            sites.Load();
            for (const std::string& name : sites.SiteNames()) sites.TracesOf(name);
        } catch (const std::bad_alloc&) {
        }
    }
    return 0;
}
