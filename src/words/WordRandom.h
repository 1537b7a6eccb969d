#pragma once
#include <cstdint>

namespace lexigrid {

// The shared random stream of level content (schedule, theme draws, samples, word choice): one
// puzzle Random behind a lock, where the board generators each own theirs.
// Seeded from the clock; the command line and tests seed it to make levels reproducible.
// Safe to call from any thread.
class WordRandom {
public:
    // Uniform integer in [0, n); 0 when n <= 0.
    static int32_t Range(int32_t n);
    // Uniform float in [0, 1].
    static float Value();
    static void Seed(uint64_t seed);
};

}  // namespace lexigrid
