// The byte layout of "blist.dat": a little-endian count, then one record per entry.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/BlackList.h"

namespace brisora {

std::vector<uint8_t> EncodeBlackList(const TBlackList& list);

// Appends the records that can be read; never allocates more than `bytes` holds.
void DecodeBlackList(std::span<const uint8_t> bytes, TBlackList& list);

}  // namespace brisora
