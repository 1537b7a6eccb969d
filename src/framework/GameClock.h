#pragma once
#include <cstdint>
#include <functional>

#include "framework/TrustedClock.h"

namespace StandardModule {

// The "now" the game's day rules read (daily challenge, free hints): the trusted time, unless a source has
// been installed in its place — a test's clock, or a debug layer that shifts the trusted time for one run.
class GameClock {
public:
    using TimePoint = TrustedClock::TimePoint;

    static TimePoint Now();
    static int64_t NowTicks();
    // nullptr restores the trusted time.
    static void SetSource(std::function<TimePoint()> source);
};

}  // namespace StandardModule
