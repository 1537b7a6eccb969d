#pragma once
#include <cstdint>

namespace lexigrid {

// The generators' pseudo-random numbers (xoshiro256**, seeded through splitmix64). Cheap to copy;
// two generators that compare equal produce the same numbers from here on.
class Random {
public:
    explicit Random(uint64_t seed);

    // Uniform integer in [minValue, maxValue); minValue when the range holds one value or none
    // (without spending a draw).
    int32_t Next(int32_t minValue, int32_t maxValue) {
        if (maxValue - static_cast<int64_t>(minValue) <= 1) return minValue;
        const auto range = static_cast<uint32_t>(static_cast<uint32_t>(maxValue) - static_cast<uint32_t>(minValue));
        return static_cast<int32_t>(minValue + static_cast<int64_t>(Below(range)));
    }
    // Uniform integer in [0, range), range at least 2.
    uint32_t Below(uint32_t range) {
#if defined(__GNUC__)
        // Opaque to the loop optimizer: a loop counting the range down would otherwise carry it as
        // a 128-bit induction variable, in memory.
        asm("" : "+r"(range));
#endif
        // Lemire's multiply-and-reject: unbiased, and almost never needs a second draw.
        UInt128 m = static_cast<UInt128>(NextUInt64()) * range;
        if (static_cast<uint64_t>(m) < range) {
            const uint64_t threshold = (0 - static_cast<uint64_t>(range)) % range;
            while (static_cast<uint64_t>(m) < threshold) m = static_cast<UInt128>(NextUInt64()) * range;
        }
        return static_cast<uint32_t>(m >> 64);
    }
    // Uniform double in [0, 1), 53 random bits.
    double NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }
    uint64_t NextUInt64() {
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

    friend bool operator==(const Random&, const Random&) = default;

private:
    __extension__ typedef unsigned __int128 UInt128;
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s[4];
};

}  // namespace lexigrid
