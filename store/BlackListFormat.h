// The byte layout of "blist.dat": a little-endian count, then one record per entry.
#pragma once

#include <cstdint>
#include <vector>

#include "store/BlackList.h"

namespace brisora {

class IDataReader;

std::vector<uint8_t> EncodeBlackList(const TBlackList& list);

// Appends the records that can be read, pulling from `reader` only the bytes that the count and
// those records take. Memory follows what the file really holds, never its counts and lengths.
void DecodeBlackList(IDataReader& reader, TBlackList& list);

// The same, and true only when the file is exactly what a save writes: a count that is not
// negative, that many complete records with lengths in range, and nothing after the last one.
// Reads one byte beyond the last record to know that the file ends there.
bool DecodeWholeBlackList(IDataReader& reader, TBlackList& list);

}  // namespace brisora
