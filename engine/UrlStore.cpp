// The URLs of one cache walk: walk order, dead marks and the hashed trigram index.
#include "engine/UrlStore.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace brisora {

namespace {

constexpr size_t kGram = 3;
// Only trigrams starting at every kStride-th position of a URL are posted, which quarters the cost
// of building. An occurrence of the site text then has, for one offset class c (0 <= c < kStride),
// every site trigram at an offset i = c (mod kStride) posted. So each class contributes the URLs
// found in its shortest list (intersected with its second shortest), and the union over the
// classes holds every match. This needs site texts of at least kGram + kStride - 1 characters.
constexpr size_t kStride = 4;
constexpr size_t kIndexedSiteLength = kGram + kStride - 1;

// AsciiLowerCase's rule for one byte, without branches: it runs for every byte of every URL.
unsigned char Lowered(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<unsigned char>(byte + ((static_cast<unsigned char>(byte - 'A') < 26u) << 5));
}

// The bucket of the ASCII-lowered trigram at text.
uint32_t Bucket(const char* text, unsigned bits) {
    const uint32_t gram = uint32_t{Lowered(text[0])} << 16 | uint32_t{Lowered(text[1])} << 8 | Lowered(text[2]);
    return (gram * 2654435761u) >> (32 - bits);
}

// Whether url in ASCII lower case contains lowerSite (not empty, already lowered).
bool ContainsLowered(std::string_view url, std::string_view lowerSite) {
    const size_t last = url.size() < lowerSite.size() ? 0 : url.size() - lowerSite.size() + 1;
    for (size_t at = 0; at < last; ++at) {
        if (Lowered(url[at]) != static_cast<unsigned char>(lowerSite[0])) continue;
        size_t k = 1;
        while (k < lowerSite.size() && Lowered(url[at + k]) == static_cast<unsigned char>(lowerSite[k])) ++k;
        if (k == lowerSite.size()) return true;
    }
    return false;
}

// Two buckets per URL, at most 2^17: the counters stay small enough for the processor's cache,
// which matters more for building than a few more candidates to verify.
unsigned BucketBits(size_t urls) {
    unsigned bits = 8;
    while (bits < 17 && (size_t{1} << bits) < urls * 2) ++bits;
    return bits;
}

}  // namespace

void UrlStore::Add(std::string_view url) {
    text_ += url;
    starts_.push_back(text_.size());
    alive_.push_back(true);
    indexed_ = false;
    positions_.clear();  // its keys may point into the old block
}

void UrlStore::Remove(const std::string& url) {
    if (positions_.empty())
        for (uint32_t i = 0; i < Count(); ++i) positions_[Url(i)].push_back(i);
    auto found = positions_.find(url);
    if (found == positions_.end()) return;
    for (uint32_t index : found->second) alive_[index] = false;
}

void UrlStore::BuildIndex() {
    const unsigned bits = BucketBits(Count());
    const size_t buckets = size_t{1} << bits;
    offsets_.assign(buckets + 1, 0);
    auto eachTrigram = [&](auto&& visit) {
        for (uint32_t i = 0; i < Count(); ++i) {
            const std::string_view text = Url(i);
            for (size_t at = 0; at + kGram <= text.size(); at += kStride) visit(i, Bucket(text.data() + at, bits));
        }
    };
    eachTrigram([&](uint32_t, uint32_t b) { ++offsets_[b + 1]; });
    for (size_t b = 0; b < buckets; ++b) offsets_[b + 1] += offsets_[b];
    postings_.resize(offsets_[buckets]);
    std::vector<uint32_t> next(offsets_.begin(), offsets_.end() - 1);
    eachTrigram([&](uint32_t i, uint32_t b) { postings_[next[b]++] = i; });
    indexedBits_ = bits;
    indexed_ = true;
}

std::vector<uint32_t> UrlStore::Matching(std::string_view lowerSite) {
    std::vector<uint32_t> found;
    if (lowerSite.empty()) return found;
    auto verify = [&](uint32_t i) {
        if (alive_[i] && ContainsLowered(Url(i), lowerSite)) found.push_back(i);
    };
    if (lowerSite.size() < kIndexedSiteLength) {
        for (uint32_t i = 0; i < Count(); ++i) verify(i);
        return found;
    }
    if (!indexed_) BuildIndex();
    auto length = [&](uint32_t b) { return offsets_[b + 1] - offsets_[b]; };
    auto postings = [&](uint32_t b) {
        return std::pair(postings_.begin() + offsets_[b], postings_.begin() + offsets_[b + 1]);
    };
    std::vector<uint32_t> candidates;
    for (size_t offsetClass = 0; offsetClass < kStride; ++offsetClass) {
        // Every trigram of a class is posted for a true match: intersect the two shortest lists.
        std::vector<uint32_t> buckets;
        for (size_t at = offsetClass; at + kGram <= lowerSite.size(); at += kStride)
            buckets.push_back(Bucket(lowerSite.data() + at, indexedBits_));
        std::sort(buckets.begin(), buckets.end(), [&](uint32_t a, uint32_t b) { return length(a) < length(b); });
        const auto [first, firstEnd] = postings(buckets[0]);
        if (buckets.size() == 1) {
            candidates.insert(candidates.end(), first, firstEnd);
            continue;
        }
        const auto [second, secondEnd] = postings(buckets[1]);
        std::set_intersection(first, firstEnd, second, secondEnd, std::back_inserter(candidates));
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (uint32_t i : candidates) verify(i);
    return found;
}

}  // namespace brisora
