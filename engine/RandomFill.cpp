// The wipe generator's fills: one step per byte (the definition), and SSE2 / AVX2 fills that
// run several generator lanes at once with jump-ahead and give exactly the same bytes.
#include "engine/RandomFill.h"

#include <immintrin.h>

namespace brisora {
namespace {

// Lane j of a vector fill runs `steps` generator steps ahead per round:
// seed -> seed x A^steps + C x (A^(steps-1) + ... + 1), all modulo 2^32.
struct RandomJump {
    std::uint32_t multiplier;
    std::uint32_t increment;
};

constexpr RandomJump RandomJumpOf(unsigned steps) {
    RandomJump jump{1u, 0u};
    for (unsigned i = 0; i < steps; ++i) {
        jump.multiplier *= RandomMultiplier;
        jump.increment = jump.increment * RandomMultiplier + RandomIncrement;
    }
    return jump;
}

// Lives as long as the process: starts at 0 and is never reseeded by the program.
std::uint32_t processSeed = 0;

constexpr std::uint32_t InverseOf(std::uint32_t odd) {
    std::uint32_t inverse = odd;  // Newton's iteration doubles the correct low bits each round
    for (int i = 0; i < 5; ++i) inverse *= 2u - odd * inverse;
    return inverse;
}
constexpr std::uint32_t MultiplierInverse = InverseOf(RandomMultiplier);
static_assert(MultiplierInverse * RandomMultiplier == 1u);

// The state that preceded `next`: a vector fill stops holding the next state of lane 0.
constexpr std::uint32_t PreviousSeed(std::uint32_t next) {
    return (next - RandomIncrement) * MultiplierInverse;
}

void FillScalar(std::uint32_t& seed, std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = NextRandomByte(seed);
}

// Four lanes x four vectors: 16 bytes per round, lane j of vector k at step 4k + j.
constexpr unsigned Sse2Stride = 16;
constexpr RandomJump Sse2Jump = RandomJumpOf(Sse2Stride);

__m128i MulLo32Sse2(__m128i a, __m128i broadcast) {
    const __m128i even = _mm_mul_epu32(a, broadcast);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), broadcast);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The byte of a seed without a 64-bit product: 255 x s = 256 x s - s, so the high word is
// s >> 24, less one when the low word s << 8 is below s (the subtraction borrows).
__m128i BytesOfSse2(__m128i seeds) {
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i high = _mm_srli_epi32(seeds, 24);
    const __m128i low = _mm_slli_epi32(seeds, 8);
    const __m128i borrow = _mm_cmpgt_epi32(_mm_xor_si128(seeds, sign), _mm_xor_si128(low, sign));
    return _mm_add_epi32(high, borrow);
}

void FillSse2(std::uint32_t& seed, std::uint8_t* out, std::size_t count) {
    const std::size_t rounds = count / Sse2Stride;
    if (rounds > 0) {
        alignas(16) std::uint32_t start[Sse2Stride];
        std::uint32_t s = seed;
        for (auto& lane : start) {
            s = s * RandomMultiplier + RandomIncrement;
            lane = s;
        }
        __m128i v0 = _mm_load_si128(reinterpret_cast<const __m128i*>(start));
        __m128i v1 = _mm_load_si128(reinterpret_cast<const __m128i*>(start + 4));
        __m128i v2 = _mm_load_si128(reinterpret_cast<const __m128i*>(start + 8));
        __m128i v3 = _mm_load_si128(reinterpret_cast<const __m128i*>(start + 12));
        const __m128i mul = _mm_set1_epi32(static_cast<int>(Sse2Jump.multiplier));
        const __m128i inc = _mm_set1_epi32(static_cast<int>(Sse2Jump.increment));
        for (std::size_t r = 0; r < rounds; ++r) {
            const __m128i words01 = _mm_packs_epi32(BytesOfSse2(v0), BytesOfSse2(v1));
            const __m128i words23 = _mm_packs_epi32(BytesOfSse2(v2), BytesOfSse2(v3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * Sse2Stride),
                             _mm_packus_epi16(words01, words23));
            v0 = _mm_add_epi32(MulLo32Sse2(v0, mul), inc);
            v1 = _mm_add_epi32(MulLo32Sse2(v1, mul), inc);
            v2 = _mm_add_epi32(MulLo32Sse2(v2, mul), inc);
            v3 = _mm_add_epi32(MulLo32Sse2(v3, mul), inc);
        }
        seed = PreviousSeed(static_cast<std::uint32_t>(_mm_cvtsi128_si32(v0)));
    }
    FillScalar(seed, out + rounds * Sse2Stride, count - rounds * Sse2Stride);
}

// Eight lanes x eight vectors: 64 bytes per round, lane j of vector k at step 8k + j. Eight
// independent chains keep the multiplier busy through the multiply's latency.
constexpr unsigned Avx2Stride = 64;
constexpr RandomJump Avx2Jump = RandomJumpOf(Avx2Stride);

// The byte plus one (1..255): 255 x s never reaches 255 << 32, so a high word of 255 always
// borrows; the caller subtracts the one after packing. No borrow exactly when s <= s << 8.
__attribute__((target("avx2"))) __m256i BytePlusOneAvx2(__m256i seeds) {
    const __m256i low = _mm256_slli_epi32(seeds, 8);
    const __m256i noBorrow = _mm256_cmpeq_epi32(_mm256_min_epu32(seeds, low), seeds);
    return _mm256_sub_epi32(_mm256_srli_epi32(seeds, 24), noBorrow);
}

// 32 bytes in order from four vectors of consecutive steps; the packs work within 128-bit
// halves, and the permutation puts the four 8-byte groups back in order.
__attribute__((target("avx2"))) __m256i PackBytesAvx2(__m256i v0, __m256i v1, __m256i v2,
                                                      __m256i v3) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i words01 = _mm256_packs_epi32(BytePlusOneAvx2(v0), BytePlusOneAvx2(v1));
    const __m256i words23 = _mm256_packs_epi32(BytePlusOneAvx2(v2), BytePlusOneAvx2(v3));
    const __m256i bytes = _mm256_packus_epi16(words01, words23);
    return _mm256_sub_epi8(_mm256_permutevar8x32_epi32(bytes, order), _mm256_set1_epi8(1));
}

__attribute__((target("avx2"))) void FillAvx2(std::uint32_t& seed, std::uint8_t* out,
                                              std::size_t count) {
    const std::size_t rounds = count / Avx2Stride;
    if (rounds > 0) {
        std::uint32_t start[Avx2Stride];
        std::uint32_t s = seed;
        for (auto& lane : start) {
            s = s * RandomMultiplier + RandomIncrement;
            lane = s;
        }
        __m256i v[8];
        for (int k = 0; k < 8; ++k) {
            v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + 8 * k));
        }
        const __m256i mul = _mm256_set1_epi32(static_cast<int>(Avx2Jump.multiplier));
        const __m256i inc = _mm256_set1_epi32(static_cast<int>(Avx2Jump.increment));
        for (std::size_t r = 0; r < rounds; ++r) {
            std::uint8_t* block = out + r * Avx2Stride;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), PackBytesAvx2(v[0], v[1], v[2], v[3]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + 32), PackBytesAvx2(v[4], v[5], v[6], v[7]));
            for (auto& lanes : v) lanes = _mm256_add_epi32(_mm256_mullo_epi32(lanes, mul), inc);
        }
        seed = PreviousSeed(static_cast<std::uint32_t>(_mm256_cvtsi256_si32(v[0])));
    }
    FillScalar(seed, out + rounds * Avx2Stride, count - rounds * Avx2Stride);
}

RandomFillKind DetectBestFill() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? RandomFillKind::Avx2 : RandomFillKind::Sse2;
}

}  // namespace

RandomFillKind BestRandomFill() {
    static const RandomFillKind best = DetectBestFill();
    return best;
}

void FillRandomWith(RandomFillKind kind, std::uint32_t& seed, std::uint8_t* out,
                    std::size_t count) {
    switch (kind) {
        case RandomFillKind::Avx2:
            if (BestRandomFill() == RandomFillKind::Avx2) {
                FillAvx2(seed, out, count);
                return;
            }
            [[fallthrough]];
        case RandomFillKind::Sse2:
            FillSse2(seed, out, count);
            return;
        case RandomFillKind::Scalar:
            FillScalar(seed, out, count);
            return;
    }
}

void FillRandom(std::uint8_t* out, std::size_t count) {
    FillRandomWith(BestRandomFill(), processSeed, out, count);
}

std::uint32_t RandomSeed() { return processSeed; }

void SetRandomSeed(std::uint32_t seed) { processSeed = seed; }

}  // namespace brisora
