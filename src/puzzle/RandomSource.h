#pragma once
#include <cstdint>
#include <functional>

#include "puzzle/Random.h"

namespace lexigrid {

// Where the generators get their random generator. By default each job seeds its own generator
// (the classic creator from the clock, the line-scan generator from the millisecond of the current
// UTC time); tests and the command line replace the seed to make boards reproducible.
class RandomSource {
public:
    // Receives the seed a job would use and returns the one to use instead.
    using SeedOverride = std::function<uint64_t(uint64_t defaultSeed)>;

    static Random Create(uint64_t defaultSeed);
    // An empty function restores the default seeds.
    static void SetSeedOverride(SeedOverride override);

    // A fresh time-dependent seed (clock ticks mixed with a per-process counter).
    static uint64_t ClockSeed();
    // The millisecond part (0..999) of the current UTC time.
    static uint64_t MillisecondSeed();
};

}  // namespace lexigrid
