// TRandom: the engine's random number generator, the same sequence on every machine for a seed.
// xoshiro128** (Blackman and Vigna), seeded through splitmix64.
#pragma once

#include <cstdint>

namespace PG50 {

class TRandom {
public:
    explicit TRandom(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    int32_t RandRange(int32_t low, int32_t high);   // both bounds included; low > high gives low
    float RandFloat();                               // [0, 1)

private:
    uint32_t s_[4];
};

}  // namespace PG50
