// Checking a typed URL and taking its host in the ASCII form the URL cache holds.
#include "cli/TypedSite.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "cli/TypedArguments.h"
#include "engine/MyIECacheList.h"

namespace brisora::cli {

namespace {

// Tests UTF-16 units, not bytes: C0 controls, DEL and the C1 range 0x80-0x9F.
bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

bool IsAscii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The IDNA ASCII form of `host` ("www.xn--e1afmkfd.test"); empty when it has none.
std::string AsciiFormOf(const std::wstring& host) {
    const int length = static_cast<int>(host.size());
    const int size = IdnToAscii(0, host.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring ascii(size, L'\0');
    // The first call only asks for the size; a second call that writes a different length, or a
    // result holding any unit of 0x80 or above, counts as no ASCII form.
    if (IdnToAscii(0, host.data(), length, ascii.data(), size) != size || !IsAscii(ascii)) return {};
    // Narrowing each unit to char keeps its value, since IsAscii has just shown every unit is
    // below 0x80.
    return std::string(ascii.begin(), ascii.end());
}

}  // namespace

std::optional<std::string> SiteFromTypedUrl(const std::string& url, std::string& error) {
    const std::wstring wide = WideFromUtf8(url);
    // WideFromUtf8 gives an empty string for invalid UTF-8, so an empty result from non-empty
    // input marks bad text; an empty URL goes on and yields an empty site.
    if (wide.empty() && !url.empty()) {
        error = "the URL is not valid text";
        return std::nullopt;
    }
    for (size_t i = 0; i < wide.size(); ++i) {
        if (!IsControl(wide[i])) continue;
        char code[16];
        // The position is 1-based in UTF-16 units: a TAB as the third unit reports U+0009,
        // character 3.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(wide[i]));
        error = "the URL holds a control character (" + std::string(code) + ", character " + std::to_string(i + 1) +
                "); give it without one";
        return std::nullopt;
    }

    // The host as SiteNameFromUrl finds it: after "://" (or from the start) up to the first '/'.
    const size_t scheme = wide.find(L"://");
    const size_t start = scheme == std::wstring::npos ? 0 : scheme + 3;
    const size_t slash = wide.find(L'/', start);
    const std::wstring host = wide.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
    std::string asciiHost;
    // An ASCII host is copied unchanged; only a host with a unit of 0x80 or above goes through
    // IDNA.
    if (IsAscii(host)) {
        asciiHost.assign(host.begin(), host.end());
    } else {
        asciiHost = AsciiFormOf(host);
        if (asciiHost.empty()) {
            error = "the host has letters beyond ASCII and no ASCII form (IDNA) could be made of it; give the host "
                    "as the browser's address bar shows it in ASCII, \"xn--\" labels included";
            return std::nullopt;
        }
    }

    std::string site = SiteNameFromUrl(asciiHost);
    // Checked on the final site, so a '?' is refused whichever branch produced the host.
    if (site.find('?') != std::string::npos) {
        error = "the site '" + site + "' holds a '?', which no host has; the console may have put it in place of a "
                "character its code page lacks: give the host in its ASCII form (\"xn--\" labels for other letters)";
        return std::nullopt;
    }
    if (!site.empty() && std::none_of(site.begin(), site.end(), IsAsciiLetterOrDigit)) {
        error = "the site '" + site + "' has no letter or digit: it would match nearly every URL";
        return std::nullopt;
    }
    return site;
}

}  // namespace brisora::cli
