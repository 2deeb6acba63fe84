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

    // The whole state, so that a stream can be stored and go on later exactly where it stopped.
    struct State {
        uint32_t words[4];
    };
    State GetState() const { return State{{s_[0], s_[1], s_[2], s_[3]}}; }
    // False (and the state kept) for the all-zero state, which the generator never leaves.
    bool SetState(const State& state);

private:
    uint32_t s_[4];
};

}  // namespace PG50
