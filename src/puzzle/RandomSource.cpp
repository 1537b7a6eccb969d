/*
 * Builds generators from a seed that one process-wide function may replace first, and makes the
 * default seeds from the clocks. That function and its mutex are shared by every caller, so
 * replacing it affects only generators created afterwards.
 */
#include "puzzle/RandomSource.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace lexigrid {

namespace {

std::mutex& OverrideLock() {
    static std::mutex lock;
    return lock;
}

RandomSource::SeedOverride& Override() {
    static RandomSource::SeedOverride override;
    return override;
}

}  // namespace

Random RandomSource::Create(uint64_t defaultSeed) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    // The replacement function runs with the lock held, so it must not call back into Create or
    // SetSeedOverride.
    return Random(Override() ? Override()(defaultSeed) : defaultSeed);
}

void RandomSource::SetSeedOverride(SeedOverride override) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    Override() = std::move(override);
}

uint64_t RandomSource::ClockSeed() {
    // Two jobs started in the same clock tick still get different seeds.
    static std::atomic<uint64_t> counter{0};
    const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The odd multiplier keeps different counts different modulo 2^64.
    return ticks ^ (counter.fetch_add(1, std::memory_order_relaxed) * 0x9e3779b97f4a7c15ULL);
}

uint64_t RandomSource::MillisecondSeed() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return static_cast<uint64_t>(ms % 1000);
}

}  // namespace lexigrid
