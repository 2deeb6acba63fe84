// TRandom: xoshiro128** with splitmix64 seeding, and unbiased ranges by multiply-shift with rejection.
#include "random.h"

namespace PG50 {

namespace {

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void TRandom::Seed(uint64_t seed) {
    uint64_t state = seed;
    const uint64_t a = splitmix64(state), b = splitmix64(state);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // The generator is stuck at an all-zero state; splitmix64 practically never gives one, but be sure.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

bool TRandom::SetState(const State& state) {
    if ((state.words[0] | state.words[1] | state.words[2] | state.words[3]) == 0) return false;
    for (int i = 0; i < 4; ++i) s_[i] = state.words[i];
    return true;
}

uint32_t TRandom::Next() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int32_t TRandom::RandRange(int32_t low, int32_t high) {
    if (low >= high) return low;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;   // 2 .. 2^32
    if (span > 0xFFFFFFFFull) return static_cast<int32_t>(Next());
    const uint32_t range = static_cast<uint32_t>(span);
    // Lemire's method: the high word of a 64-bit product, rejecting the few low words that would favour
    // some results.
    uint64_t product = static_cast<uint64_t>(Next()) * range;
    uint32_t low32 = static_cast<uint32_t>(product);
    if (low32 < range) {
        const uint32_t threshold = static_cast<uint32_t>(-range) % range;
        while (low32 < threshold) {
            product = static_cast<uint64_t>(Next()) * range;
            low32 = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(low) + static_cast<int64_t>(product >> 32));
}

float TRandom::RandFloat() {
    // 24 bits fill a float's mantissa exactly, so the result is always below 1.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace PG50
