// The bytes of blist.dat and keep.dat, record by record, for tests that write or compare them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brisora::wintest {

// One record as the file keeps it: length, text, the five switches ("11011" = pages, images,
// no other, cookies, history), two reserved bytes, level.
inline std::string Record(const std::string& site, const char* switches, int32_t level) {
    const auto int32 = [](int32_t value) {
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
        return bytes;
    };
    std::string record = int32(static_cast<int32_t>(site.size())) + site;
    for (int i = 0; i < 5; ++i) record += static_cast<char>(switches[i] - '0');
    return record + std::string(2, '\0') + int32(level);
}

// A count below 256 and the records.
inline std::string ListFile(const std::vector<std::string>& records) {
    const auto count = static_cast<uint32_t>(records.size());
    std::string file = {static_cast<char>(count), 0, 0, 0};
    for (const std::string& record : records) file += record;
    return file;
}

}  // namespace brisora::wintest
