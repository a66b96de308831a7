// The wipe generator: its known first bytes, its byte range, and vector fills that must give
// exactly the bytes and the final state of the one-step definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

#include "engine/RandomFill.h"

namespace brisora {
namespace {

TEST(RandomFill, FirstBytesOfTheProcessAndNoByteFF) {
    // Seed 0 gives the fixed first bytes checked below.
    SetRandomSeed(0);
    // One MiB of output, so any byte value the generator can give is likely to show up.
    std::vector<std::uint8_t> bytes(1 << 20);
    FillRandom(bytes.data(), bytes.size());
    const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x00, 0x08, 0xDB, 0x33, 0x45, 0xAB, 0x51, 0x29}));

    // A count for each of the 256 byte values.
    std::vector<std::size_t> counts(256);
    for (std::uint8_t byte : bytes) ++counts[byte];
    EXPECT_EQ(counts[0xFF], 0u);
    // The only value with a count of zero is 0xFF, so all 255 others appear.
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 1);  // every other value occurs
}

// SSE2 is always tested; AVX2 only when it is the best fill on this machine.
std::vector<RandomFillKind> VectorFills() {
    std::vector<RandomFillKind> kinds{RandomFillKind::Sse2};
    if (BestRandomFill() == RandomFillKind::Avx2) kinds.push_back(RandomFillKind::Avx2);
    return kinds;
}

TEST(RandomFill, VectorFillsMatchTheOneStepDefinition) {
    // The seeds include zero, both sides of the sign bit and all ones.
    const std::uint32_t seeds[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x9E3779B9u};
    // Lengths of zero, one, just below, at and just above 16, 32 and 64, and around 4096, so every
    // head and tail path of a vector fill is run.
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 4095, 4096, 4097};
    for (RandomFillKind kind : VectorFills()) {
        for (std::uint32_t start : seeds) {
            for (std::size_t length : lengths) {
                // The reference: one NextRandomByte call per byte, each advancing expectedSeed.
                std::uint32_t expectedSeed = start;
                std::vector<std::uint8_t> expected(length);
                for (auto& byte : expected) byte = NextRandomByte(expectedSeed);

                std::uint32_t seed = start;
                // Pre-filled with 0xFF, which the generator never gives, so a byte the fill skips
                // cannot match the reference by chance.
                std::vector<std::uint8_t> actual(length, 0xFF);
                FillRandomWith(kind, seed, actual.data(), actual.size());
                EXPECT_EQ(actual, expected) << "kind " << int(kind) << " seed " << start << " length " << length;
                // The seed after the fill must equal the one after the same number of single
                // steps, or the next fill would continue from the wrong state.
                EXPECT_EQ(seed, expectedSeed) << "kind " << int(kind) << " seed " << start << " length " << length;
            }
        }
        // Chained 4096-byte blocks run on exactly like one long sequence.
        std::uint32_t blockSeed = 0x2545F491u;
        // The scalar fill over all five blocks at once is the reference stream.
        std::uint32_t streamSeed = blockSeed;
        std::vector<std::uint8_t> stream(5 * 4096);
        FillRandomWith(RandomFillKind::Scalar, streamSeed, stream.data(), stream.size());
        std::vector<std::uint8_t> blocks(stream.size());
        // Each block starts from the seed the previous block left behind.
        for (std::size_t offset = 0; offset < blocks.size(); offset += 4096) {
            FillRandomWith(kind, blockSeed, blocks.data() + offset, 4096);
        }
        EXPECT_EQ(blocks, stream) << "kind " << int(kind);
        EXPECT_EQ(blockSeed, streamSeed);
    }
}

}  // namespace
}  // namespace brisora
