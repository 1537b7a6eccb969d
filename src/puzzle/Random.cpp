/*
 * Expands one 64-bit seed into the generator's state words.
 */
#include "puzzle/Random.h"

namespace lexigrid {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

Random::Random(uint64_t seed) {
    // Each call advances the local seed by reference, so successive words differ, even from seed
    // 0.
    for (auto& word : s) word = SplitMix64(seed);
}

}  // namespace lexigrid
