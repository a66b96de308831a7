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

}  // namespace brisora
