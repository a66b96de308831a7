// The process-wide random generator of the wipe passes: a 32-bit linear congruential generator
// that starts at 0, is never reseeded, and runs on across files and clean runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brisora {

inline constexpr std::uint32_t RandomMultiplier = 134775813u;
inline constexpr std::uint32_t RandomIncrement = 1u;

// One generator step and the byte it yields: the high 32 bits of 255 x seed, so 0..254
// (0xFF never occurs).
constexpr std::uint8_t NextRandomByte(std::uint32_t& seed) {
    seed = seed * RandomMultiplier + RandomIncrement;
    return static_cast<std::uint8_t>((std::uint64_t{255} * seed) >> 32);
}

// Fills `count` bytes from the process-wide generator, one step per byte, exactly as
// NextRandomByte would, but several steps at once where the processor allows it.
void FillRandom(std::uint8_t* out, std::size_t count);

// The process-wide state. The program itself never sets it; tests read and reset it.
std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t seed);

// Which fill FillRandom uses; tests and benchmarks compare them on the same seeds.
enum class RandomFillKind { Scalar, Sse2, Avx2 };
RandomFillKind BestRandomFill();
// Fills from and advances `seed` with the given kind (Avx2 only where BestRandomFill allows it).
void FillRandomWith(RandomFillKind kind, std::uint32_t& seed, std::uint8_t* out, std::size_t count);

}  // namespace brisora
