/*
 * Checks the generator's ranges and evenness with a fixed seed, then how seeds are made and
 * overridden.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "puzzle/Random.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {
namespace {

TEST(Random, NextIsUniformOverItsRange) {
    Random random(123);
    constexpr int kBuckets = 7, kDraws = 70000;
    std::array<int, kBuckets> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const int v = random.Next(0, kBuckets);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, kBuckets);
        ++counts[static_cast<size_t>(v)];
    }
    double chi2 = 0;
    // Each bucket expects 10000 draws; the sum grows with the squared distance from that.
    for (int c : counts) chi2 += std::pow(c - kDraws / kBuckets, 2) / (kDraws / kBuckets);
    EXPECT_LT(chi2, 22.5);  // 6 degrees of freedom, p = 0.001
    // An empty or inverted range returns its lower bound.
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_EQ(random.Next(3, -1), 3);
    for (int i = 0; i < 1000; ++i) {
        const double d = random.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0);
    }
}

TEST(RandomSource, OverrideFixesTheSeedAndDefaultsFollowTheClock) {
    RandomSource::SetSeedOverride([](uint64_t) { return 99; });
    Random a = RandomSource::Create(RandomSource::ClockSeed());
    Random b = RandomSource::Create(RandomSource::ClockSeed());
    EXPECT_TRUE(a == b);
    // The override is shared state, so it must be cleared before the clock checks below and for
    // later tests.
    RandomSource::SetSeedOverride({});
    EXPECT_LT(RandomSource::MillisecondSeed(), 1000u);
    EXPECT_NE(RandomSource::ClockSeed(), RandomSource::ClockSeed());
}

}  // namespace
}  // namespace lexigrid
