#pragma once
#include <cstdint>

#include "framework/TrustedClock.h"

namespace StandardModule::Utils {

// Trusted time for the rest of the app, and the network clients that read it.
class MoskTime {
public:
    using TimePoint = TrustedClock::TimePoint;

    // The trusted current time (see TrustedClock) and the same as a tick count.
    static TimePoint GetUtcNow() { return TrustedClock::GetUtcNow(); }
    static int64_t GetUtcNowTicks() { return TrustedClock::GetUtcNowTicks(); }
};

}  // namespace StandardModule::Utils
