#include "words/WordRandom.h"

#include <chrono>
#include <mutex>
#include <random>

namespace lexigrid {
namespace {

std::mutex randomMutex;

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ 0x5eed5eedULL);
    return generator;
}

}  // namespace

int32_t WordRandom::Range(int32_t n) {
    if (n <= 0) return 0;
    std::lock_guard lock(randomMutex);
    return static_cast<int32_t>(Generator()() % static_cast<uint64_t>(n));
}

float WordRandom::Value() {
    std::lock_guard lock(randomMutex);
    return static_cast<float>((Generator()() >> 40) / static_cast<double>((1ULL << 24) - 1));
}

void WordRandom::Seed(uint64_t seed) {
    std::lock_guard lock(randomMutex);
    Generator().seed(seed);
}

}  // namespace lexigrid
