// What a load costs: the bytes it reads and the memory it takes follow the list in the file, not
// the file's size nor the counts and lengths it claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LargestAllocation.h"
#include "fakes/FakeDataFiles.h"
#include "store/BlackList.h"

namespace brisora {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string Path = "C:\\Program Files\\Brisora\\blist.dat";
constexpr uint64_t ThreeGiB = 3ull << 30;
constexpr size_t SmallAllocation = 64 * 1024;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes AbcRecord = {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x01, 0x01,
                         0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};

TEST(BlackListLoadCost, AHugeFileCostsOnlyWhatItsListNeeds) {
    const struct {
        const char* name;
        Bytes head;          // the file's first bytes...
        uint64_t size;       // ...followed by zeros up to this size
        std::vector<std::string> sites;
        uint64_t bytesNeeded;  // by the count and the records it covers
    } cases[] = {
        {"an empty list in a 3 GiB file", {0x00, 0x00, 0x00, 0x00}, ThreeGiB, {}, 4},
        {"a negative count in a 3 GiB file", {0xFF, 0xFF, 0xFF, 0xFF}, ThreeGiB, {}, 4},
        {"one record, then gigabytes its count doesn't cover",
         Concat({{0x01, 0x00, 0x00, 0x00}, AbcRecord}), ThreeGiB, {"abc"}, 22},
        {"a 2 GiB site length in a 100-byte file",
         Concat({{0x01, 0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0x7F}, Bytes(92, 0x61)}), 100, {}, 100},
        {"a 2 GiB site length, then a 1 GiB count, in a 40-byte file",
         Concat({{0xFF, 0xFF, 0xFF, 0x3F}, AbcRecord, {0xFF, 0xFF, 0xFF, 0x7F}, Bytes(14, 0x62)}), 40, {"abc"}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataFiles files;
        files.files[Path] = c.head;
        files.zeroPaddedSizes[Path] = c.size;
        TBlackList list;
        std::optional<size_t> largest = LargestAllocationDuring([&] { LoadBlackList(list, files, Path); });

        std::vector<std::string> sites;
        for (const auto& item : list) sites.push_back(item->Site);
        EXPECT_EQ(sites, c.sites);
        EXPECT_EQ(files.bytesRead, c.bytesNeeded);
        if (largest) {
            EXPECT_LT(*largest, SmallAllocation);
        }
    }
}

}  // namespace
}  // namespace brisora
