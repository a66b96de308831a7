// Fuzz target: any bytes as cache URLs and a site. SiteNameFromUrl must stay within its input, and
// the URL index (UrlStore) must answer exactly what UrlMatchesSite and a plain search answer.
// Input: lines separated by '\n'; the last line is the site, the others are URLs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MyIECacheList.h"
#include "engine/UrlStore.h"

namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brisora;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = input.find('\n', start);
        lines.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::string_view site = lines.back();
    lines.pop_back();

    // The name is a piece of the lowered input: never longer than the input.
    const std::string name = SiteNameFromUrl(input);
    Check(name.size() <= input.size());
    Check(name.find("www.") == std::string::npos || SiteNameFromUrl(name).size() < name.size());

    UrlStore store;
    for (std::string_view url : lines) store.Add(url);
    const std::string lowerSite = Lowered(site);
    // Twice: the first query builds the index, the second reads it; a removal in between.
    for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < store.Count(); ++i) {
            const bool plain = !lowerSite.empty() && Lowered(store.Url(i)).find(lowerSite) != std::string::npos;
            Check(plain == UrlMatchesSite(store.Url(i), site));
            if (plain && store.Alive(i)) expected.push_back(i);
        }
        Check(store.Matching(lowerSite) == expected);
        if (store.Count() > 0) store.Remove(std::string(store.Url(0)));
    }
    return 0;
}
