#include "puzzle/Random.h"

namespace lexigrid {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

__extension__ typedef unsigned __int128 UInt128;

inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) {
    for (auto& word : s) word = SplitMix64(seed);
}

uint64_t Random::NextUInt64() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    if (maxValue <= minValue) return minValue;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue);
    // Lemire's multiply-and-reject: unbiased, and almost never needs a second draw.
    UInt128 m = static_cast<UInt128>(NextUInt64()) * range;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < range) {
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            m = static_cast<UInt128>(NextUInt64()) * range;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<int32_t>(minValue + static_cast<int64_t>(m >> 64));
}

double Random::NextDouble() {
    return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53;
}

}  // namespace lexigrid
