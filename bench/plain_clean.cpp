// The yardstick for a clean's removal under Wine: a plain Win32 program that does the removal's
// specified I/O and nothing else (no boundary check, no attribute reset, no pause). Walks the
// cookie and content entries once; for each entry with a local file it overwrites the file at
// `level` (0: none; 1: one pass of zeros; 4: 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, random, each
// pass flushed), deletes it and deletes the entry. Run by bench/clean_wine.sh.
//   plain_clean LEVEL
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string url, file;
};

// One plain walk of `pattern` ("Cookie:" or "" for content), collected before anything changes.
void Walk(const char* pattern, std::vector<Entry>& entries) {
    std::vector<char> buffer(4096);
    DWORD size = static_cast<DWORD>(buffer.size());
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    HANDLE find = FindFirstUrlCacheEntryA(pattern, info, &size);
    if (!find && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size);
        info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        find = FindFirstUrlCacheEntryA(pattern, info, &size);
    }
    if (!find) return;
    for (bool more = true; more;) {
        if (info->lpszLocalFileName && *info->lpszLocalFileName)
            entries.push_back({info->lpszSourceUrlName, info->lpszLocalFileName});
        size = static_cast<DWORD>(buffer.size());
        more = FindNextUrlCacheEntryA(find, info, &size) != FALSE;
        if (!more && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(size);
            info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
            more = FindNextUrlCacheEntryA(find, info, &size) != FALSE;
        }
    }
    FindCloseUrlCache(find);
}

void Overwrite(const std::string& path, int level, std::mt19937& random) {
    static const int kDoD[] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, -1};  // -1: random bytes
    const int passes = level == 0 ? 0 : level == 1 ? 1 : 7;
    if (passes == 0) return;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER length{};
    GetFileSizeEx(file, &length);
    char block[4096];
    for (int pass = 0; pass < passes; ++pass) {
        const int pattern = level == 1 ? 0x00 : kDoD[pass];
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        for (LONGLONG left = length.QuadPart; left > 0; left -= sizeof block) {
            if (pattern < 0)
                for (char& byte : block) byte = static_cast<char>(random() % 0xFF);
            else
                memset(block, pattern, sizeof block);
            DWORD written = 0;
            WriteFile(file, block, static_cast<DWORD>(left < LONGLONG(sizeof block) ? left : sizeof block), &written,
                      nullptr);
        }
        FlushFileBuffers(file);
    }
    CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 1;
    std::vector<Entry> entries;
    Walk("Cookie:", entries);
    Walk("", entries);
    std::mt19937 random(1);
    for (const Entry& entry : entries) {
        Overwrite(entry.file, level, random);
        DeleteFileA(entry.file.c_str());
        DeleteUrlCacheEntryA(entry.url.c_str());
    }
    std::printf("%zu files\n", entries.size());
    return 0;
}
