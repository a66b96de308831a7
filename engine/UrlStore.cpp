// The URLs of one cache walk: walk order, dead marks and the hashed trigram index.
#include "engine/UrlStore.h"

#include <algorithm>
#include <limits>

#include "platform/TextCase.h"

namespace brisora {

namespace {

constexpr size_t kGram = 3;

uint32_t Bucket(const char* text, unsigned bits) {
    const uint32_t gram = static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
                          static_cast<unsigned char>(text[2]);
    return (gram * 2654435761u) >> (32 - bits);
}

// About eight buckets per URL keeps the lists short without wasting memory on small caches.
unsigned BucketBits(size_t urls) {
    unsigned bits = 8;
    while (bits < 20 && (size_t{1} << bits) < urls * 8) ++bits;
    return bits;
}

}  // namespace

void UrlStore::Add(std::string url) {
    lower_.push_back(AsciiLowerCase(url));
    urls_.push_back(std::move(url));
    alive_.push_back(true);
    indexed_ = false;
    positions_.clear();
}

void UrlStore::Remove(const std::string& url) {
    if (positions_.empty())
        for (uint32_t i = 0; i < Count(); ++i) positions_[urls_[i]].push_back(i);
    auto found = positions_.find(url);
    if (found == positions_.end()) return;
    for (uint32_t index : found->second) alive_[index] = false;
}

void UrlStore::BuildIndex() {
    const unsigned bits = BucketBits(urls_.size());
    const size_t buckets = size_t{1} << bits;
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> lastUrl(buckets, kNone);  // posts each URL once per bucket
    offsets_.assign(buckets + 1, 0);
    for (uint32_t i = 0; i < Count(); ++i) {
        const std::string& text = lower_[i];
        for (size_t at = 0; at + kGram <= text.size(); ++at) {
            const uint32_t b = Bucket(text.data() + at, bits);
            if (lastUrl[b] != i) {
                lastUrl[b] = i;
                ++offsets_[b + 1];
            }
        }
    }
    for (size_t b = 0; b < buckets; ++b) offsets_[b + 1] += offsets_[b];
    postings_.resize(offsets_[buckets]);
    std::vector<uint32_t> next(offsets_.begin(), offsets_.end() - 1);
    std::fill(lastUrl.begin(), lastUrl.end(), kNone);
    for (uint32_t i = 0; i < Count(); ++i) {
        const std::string& text = lower_[i];
        for (size_t at = 0; at + kGram <= text.size(); ++at) {
            const uint32_t b = Bucket(text.data() + at, bits);
            if (lastUrl[b] != i) {
                lastUrl[b] = i;
                postings_[next[b]++] = i;
            }
        }
    }
    indexedBits_ = bits;
    indexed_ = true;
}

std::vector<uint32_t> UrlStore::Matching(std::string_view lowerSite) {
    std::vector<uint32_t> found;
    if (lowerSite.empty()) return found;
    auto verify = [&](uint32_t i) {
        if (alive_[i] && lower_[i].find(lowerSite) != std::string::npos) found.push_back(i);
    };
    if (lowerSite.size() < kGram) {
        for (uint32_t i = 0; i < Count(); ++i) verify(i);
        return found;
    }
    if (!indexed_) BuildIndex();
    uint32_t best = Bucket(lowerSite.data(), indexedBits_);
    for (size_t at = 1; at + kGram <= lowerSite.size(); ++at) {
        const uint32_t b = Bucket(lowerSite.data() + at, indexedBits_);
        if (offsets_[b + 1] - offsets_[b] < offsets_[best + 1] - offsets_[best]) best = b;
    }
    for (uint32_t p = offsets_[best]; p < offsets_[best + 1]; ++p) verify(postings_[p]);
    return found;
}

}  // namespace brisora
