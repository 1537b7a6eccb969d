#pragma once
#include <cstdint>

namespace lexigrid {

// The generators' pseudo-random numbers (xoshiro256**, seeded through splitmix64). Cheap to copy;
// two generators that compare equal produce the same numbers from here on.
class Random {
public:
    explicit Random(uint64_t seed);

    // Uniform integer in [minValue, maxValue); minValue when the range is empty.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // Uniform double in [0, 1), 53 random bits.
    double NextDouble();
    uint64_t NextUInt64();

    friend bool operator==(const Random&, const Random&) = default;

private:
    uint64_t s[4];
};

}  // namespace lexigrid
