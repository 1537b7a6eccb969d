#include "words/WordRandom.h"

#include <mutex>

#include "puzzle/Random.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {
namespace {

// The generators' own generator, one stream shared by every caller.
std::mutex randomMutex;

Random& Generator() {
    static Random generator(RandomSource::ClockSeed());
    return generator;
}

}  // namespace

int32_t WordRandom::Range(int32_t n) {
    if (n <= 0) return 0;
    std::lock_guard lock(randomMutex);
    return Generator().Next(0, n);
}

float WordRandom::Value() {
    std::lock_guard lock(randomMutex);
    // 24 bits over 2^24 - 1, so both ends can come up.
    return static_cast<float>((Generator().NextUInt64() >> 40) / static_cast<double>((1ULL << 24) - 1));
}

void WordRandom::Seed(uint64_t seed) {
    std::lock_guard lock(randomMutex);
    Generator() = Random(seed);
}

}  // namespace lexigrid
