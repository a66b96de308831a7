// Content via CreateUrlCacheEntryA + the file + CommitUrlCacheEntryA, cookies via
// InternetSetCookieA, history via a committed "Visited:" entry.
#include "tools/cacheseed/Seeder.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace brisora::cacheseed {

namespace {

constexpr const char* kCookieExpiry = "; expires=Sat, 01-Jan-2050 00:00:00 GMT";

std::string ErrorText(const char* what) { return std::string(what) + " failed, error " + std::to_string(GetLastError()); }

struct FileCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueFile = std::unique_ptr<void, FileCloser>;

struct FindCloser {
    void operator()(HANDLE handle) const { FindCloseUrlCache(handle); }
};
using UniqueCacheFind = std::unique_ptr<void, FindCloser>;

FILETIME Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

FILETIME InOneYear() {
    const FILETIME now = Now();
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart += 365ULL * 24 * 3600 * 10'000'000ULL;
    return FILETIME{time.LowPart, time.HighPart};
}

std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "name.ext" in `dir`, or "name[1].ext", "name[2].ext"... when taken, as the cache itself does.
std::string FreePathFor(const std::string& dir, const std::string& name) {
    if (!Exists(dir + name)) return dir + name;
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::string tail = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 1;; ++n) {
        const std::string candidate = dir + stem + "[" + std::to_string(n) + "]" + tail;
        if (!Exists(candidate)) return candidate;
    }
}

bool WriteFiller(const std::string& path, uint64_t size) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return false;
    }
    static const std::string kPattern = "cacheseed filler\n";
    std::string chunk;
    while (chunk.size() < 65536) chunk += kPattern;
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(std::min<uint64_t>(size, chunk.size()));
        DWORD written = 0;
        if (!WriteFile(file.get(), chunk.data(), part, &written, nullptr) || written != part) return false;
        size -= part;
    }
    return true;
}

// Every cookie entry URL ("Cookie:user@host/path/"), read with the plain walk.
std::vector<std::string> CookieEntryUrls(std::vector<std::string>* localPaths) {
    std::vector<std::string> urls;
    std::vector<char> buffer;
    DWORD size = 0;
    FindFirstUrlCacheEntryA("Cookie:", nullptr, &size);  // null buffer with size 0: sizing only
    if (size == 0) return urls;
    buffer.assign(size, 0);
    UniqueCacheFind find(FindFirstUrlCacheEntryA("Cookie:", reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()), &size));
    if (!find) return urls;
    for (;;) {
        const auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        urls.push_back(info->lpszSourceUrlName ? info->lpszSourceUrlName : "");
        localPaths->push_back(info->lpszLocalFileName ? info->lpszLocalFileName : "");
        size = 0;
        if (FindNextUrlCacheEntryA(find.get(), nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        buffer.assign(size, 0);
        if (!FindNextUrlCacheEntryA(find.get(), reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()), &size)) break;
    }
    return urls;
}

// The cache may store a cookie's host lowered by the locale's rule, not only A-Z.
std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Wine keeps a cookie's host in UTF-8; back to the ANSI code page when the text is valid UTF-8.
std::string AnsiFromUtf8(const std::string& text) {
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wide <= 0) return text;
    std::wstring utf16(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf16.data(), wide);
    const int narrow = WideCharToMultiByte(CP_ACP, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) return text;
    std::string ansi(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, 0, utf16.data(), wide, ansi.data(), narrow, nullptr, nullptr);
    return ansi;
}

// "host/path" of a URL in lower case, without scheme, user, port or query: what follows "@" in a
// cookie entry, lowered as the entries are when they are compared.
std::string HostAndPath(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t slash = url.find('/', start);
    std::string host = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (const size_t colon = host.find(':'); colon != std::string::npos) host.erase(colon);
    std::string path = slash == std::string::npos ? "/" : url.substr(slash);
    path.erase(std::min(path.find_first_of("?#"), path.size()));
    return Lower(host + path);
}

// The URL of the entry the cache finds under `url`, "" when it finds none. Wine's WinINet finds an
// entry by a hash of its URL alone, and reads bytes 0x80-0xFF as negative indexes into the hash's
// table (landing in unrelated bytes, mostly zeros): URLs with such bytes often lead to another
// URL's entry, which a commit would then replace, deleting its file.
std::string UrlFoundUnder(const std::string& url) {
    DWORD size = 0;  // null buffer with size 0: sizing only
    if (GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    std::vector<char> buffer(size);  // exactly the size reported: Wine may write past a shorter buffer
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    if (!GetUrlCacheEntryInfoA(url.c_str(), info, &size) || !info->lpszSourceUrlName) return {};
    return info->lpszSourceUrlName;
}

}  // namespace

Seeder::Seeder() {
    char name[256] = {};
    DWORD length = sizeof(name);
    if (GetUserNameA(name, &length)) user_ = name;
}

SeededEntry Seeder::Seed(const FixtureEntry& entry) {
    SeededEntry result;
    switch (entry.kind) {
        case EntryKind::Content: result = SeedContent(entry); break;
        case EntryKind::Cookie: result = SeedCookie(entry); break;
        case EntryKind::History: result = SeedHistory(entry); break;
    }
    Record(result, entry.line);
    return result;
}

std::string Seeder::CommitBlocker(const std::string& url, std::string& warning) const {
    const std::string held = UrlFoundUnder(url);
    if (held.empty()) return {};
    if (held == url) {
        if (lineOf_.count(url)) warning = url + " again: replaces the entry of " + Origin(url) + ", whose file the cache deletes";
        return {};
    }
    return "not seeded: the cache finds the entry of " + held + " (" + Origin(held) + ") under " + url +
           ", and committing would replace it and delete its file";
}

std::string Seeder::Origin(const std::string& cacheUrl) const {
    const auto found = lineOf_.find(cacheUrl);
    return found == lineOf_.end() ? "not from this fixture" : "line " + std::to_string(found->second);
}

void Seeder::Record(const SeededEntry& result, int line) {
    if (result.ok) lineOf_[result.cacheUrl] = line;
}

SeededEntry Seeder::SeedContent(const FixtureEntry& entry) {
    SeededEntry result;
    if (entry.fileName.find_first_of("\\/:") != std::string::npos) {
        result.error = "file name must not contain a path";
        return result;
    }
    result.error = CommitBlocker(entry.url, result.warning);
    if (!result.error.empty()) return result;
    const std::string extension = entry.fileName == "-" ? std::string() : ExtensionOf(entry.fileName);
    char created[MAX_PATH] = {};
    if (!CreateUrlCacheEntryA(entry.url.c_str(), static_cast<DWORD>(entry.fileSize),
                              extension.empty() ? nullptr : extension.c_str(), created, 0)) {
        result.error = ErrorText("CreateUrlCacheEntryA");
        return result;
    }
    std::string path = created;
    if (entry.fileName != "-") {
        // Same container subdirectory (the commit checks it, case-sensitively), chosen name.
        const std::string dir = path.substr(0, path.rfind('\\') + 1);
        DeleteFileA(path.c_str());  // the name the cache reserved, if it made the file
        path = FreePathFor(dir, entry.fileName);
    }
    if (!WriteFiller(path, entry.fileSize)) {
        result.error = ErrorText("writing the local file");
        return result;
    }
    const FILETIME expire = InOneYear();
    const FILETIME modified = Now();
    if (!CommitUrlCacheEntryA(entry.url.c_str(), path.c_str(), expire, modified, NORMAL_CACHE_ENTRY, nullptr, 0,
                              extension.empty() ? nullptr : extension.c_str(), nullptr)) {
        result.error = ErrorText("CommitUrlCacheEntryA");
        DeleteFileA(path.c_str());
        return result;
    }
    result.ok = true;
    result.cacheUrl = entry.url;
    result.localPath = path;
    return result;
}

SeededEntry Seeder::SeedCookie(const FixtureEntry& entry) {
    SeededEntry result;
    std::vector<std::string> pathsBefore;
    const std::vector<std::string> urlsBefore = CookieEntryUrls(&pathsBefore);
    const std::string data = entry.cookie + kCookieExpiry;
    if (!InternetSetCookieA(entry.url.c_str(), nullptr, data.c_str())) {
        result.error = ErrorText("InternetSetCookieA");
        return result;
    }
    std::vector<std::string> paths;
    const std::vector<std::string> urls = CookieEntryUrls(&paths);
    size_t best = urls.size();
    // A new entry is the cookie's. The cache may spell the host otherwise than the URL does
    // (Wine keeps it in UTF-8), so that is the reliable way.
    for (size_t i = 0; i < urls.size() && best == urls.size(); ++i)
        if (std::find(urlsBefore.begin(), urlsBefore.end(), urls[i]) == urlsBefore.end()) best = i;
    if (best == urls.size()) {
        // An existing entry took the cookie: the one whose host/path is the longest prefix of the URL's.
        const std::string wanted = HostAndPath(entry.url);
        const std::string prefix = "cookie:" + Lower(user_) + "@";
        size_t bestLength = 0;
        for (size_t i = 0; i < urls.size(); ++i) {
            const std::string lower = Lower(AnsiFromUtf8(urls[i]));
            if (lower.rfind(prefix, 0) != 0) continue;
            const std::string hostPath = lower.substr(prefix.size());
            if (wanted.rfind(hostPath, 0) == 0 && hostPath.size() > bestLength) {
                best = i;
                bestLength = hostPath.size();
            }
        }
    }
    if (best == urls.size()) {
        result.error = "cookie set, but no cookie entry found for it";
        return result;
    }
    result.ok = true;
    result.cacheUrl = urls[best];
    result.localPath = paths[best];
    // The cookie's entry URL is the cache's own choice, so a clash shows only afterwards: an
    // entry that was there before and is gone now was replaced.
    for (const std::string& before : urlsBefore) {
        if (std::find(urls.begin(), urls.end(), before) != urls.end()) continue;
        result.error += (result.error.empty() ? "" : "; ") + std::string("setting the cookie replaced the entry of ") +
                        before + " (" + Origin(before) + "), and the cache deleted its file";
        lineOf_.erase(before);
    }
    return result;
}

SeededEntry Seeder::SeedHistory(const FixtureEntry& entry) {
    SeededEntry result;
    const std::string url = "Visited: " + user_ + "@" + entry.url;
    result.error = CommitBlocker(url, result.warning);
    if (!result.error.empty()) return result;
    const FILETIME expire = InOneYear();
    const FILETIME visited = Now();
    if (!CommitUrlCacheEntryA(url.c_str(), nullptr, expire, visited, URLHISTORY_CACHE_ENTRY, nullptr, 0, nullptr,
                              nullptr)) {
        result.error = ErrorText("CommitUrlCacheEntryA");
        return result;
    }
    result.ok = true;
    result.cacheUrl = url;
    return result;
}

}  // namespace brisora::cacheseed
