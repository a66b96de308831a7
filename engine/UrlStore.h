// The URLs of one cache walk, kept for the life of a trace list and searchable by site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brisora {

// A clean run builds once per black-list site, and a plain build re-walks the cache up to three
// times and scans every URL for every site. Instead the list walks each pattern once, keeps the
// URLs here in walk order, and answers "which URLs contain s in ASCII lower case" from a trigram
// index built at the first query: each URL is posted under the hashed trigrams of its lowered
// text (sampled, see UrlStore.cpp), a query takes short posting lists among the site's trigrams
// and verifies each candidate with a substring search. Short site texts fall back to a scan.
// Deleted URLs are only marked dead, so positions and postings stay valid.
class UrlStore {
public:
    bool Walked() const { return walked_; }
    void MarkWalked() { walked_ = true; }
    void Add(std::string_view url);
    // Marks every copy of the URL dead; later queries skip it.
    void Remove(const std::string& url);

    uint32_t Count() const { return static_cast<uint32_t>(alive_.size()); }
    bool Alive(uint32_t index) const { return alive_[index]; }
    std::string_view Url(uint32_t index) const {
        return std::string_view(text_).substr(starts_[index], starts_[index + 1] - starts_[index]);
    }

    // Positions (ascending, i.e. walk order) of the live URLs whose ASCII lower case contains
    // lowerSite. Empty for an empty site.
    std::vector<uint32_t> Matching(std::string_view lowerSite);

private:
    void BuildIndex();

    bool walked_ = false;
    // The URLs back to back, one block instead of one string each: URL i is
    // text_[starts_[i] .. starts_[i + 1]).
    std::string text_;
    std::vector<size_t> starts_{0};
    std::vector<bool> alive_;
    std::unordered_map<std::string_view, std::vector<uint32_t>> positions_;  // views into text_

    // Postings in compressed-row form: bucket b owns postings_[offsets_[b] .. offsets_[b + 1]),
    // ascending, a URL once per posted occurrence.
    bool indexed_ = false;
    unsigned indexedBits_ = 0;
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> postings_;
};

}  // namespace brisora
