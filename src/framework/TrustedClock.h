#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/Enums.h"
#include "services/UtcTicks.h"

namespace StandardModule {

// The app's one "now" for days and intervals. Once a trusted time has been read it is kept as an anchor
// (that time and the monotonic instant it was read at); now is the anchor plus the monotonic time since,
// so moving the device clock changes nothing. The monotonic clock keeps counting while the machine
// sleeps. Before any trusted time, or while the status is not Success, now is the device clock.
// advancingDays shifts every answer by whole days, the debug shift by seconds (debugging aids, 0 in normal
// use). Any thread.
class TrustedClock {
public:
    using TimePoint = services::UtcTicks::TimePoint;
    using State = Utils::Enums::State;

    static TimePoint GetUtcNow();
    static int64_t GetUtcNowTicks();

    static State TimeUpdateStatus();
    // Fail also logs the error "TimeUpdateStatus failed!".
    static void SetTimeUpdateStatus(State status);
    // The anchor's time; throws std::logic_error unless the status is Success.
    static TimePoint GameStartedTime();
    // Anchors `time` at the monotonic instant `readAtNs` (default: now).
    static void SetGameStartedTime(TimePoint time, std::optional<int64_t> readAtNs = std::nullopt);
    // Trusted time minus device time after the last successful network refresh.
    static double SecondsGapBetweenUTCandServer();
    static void SetSecondsGapBetweenUTCandServer(double seconds);
    static int advancingDays();
    static void SetAdvancingDays(int days);
    // A tester's move of the clock (the debug panel, --clock-shift), added on top of advancingDays.
    static int64_t debugShiftSeconds();
    static void SetDebugShiftSeconds(int64_t seconds);

    // The clocks it reads; tests replace them (nullptr restores the real one).
    static int64_t MonotonicNanoseconds();  // CLOCK_BOOTTIME
    static TimePoint DeviceNow();
    static void SetMonotonicClock(std::function<int64_t()> nanoseconds);
    static void SetDeviceClock(std::function<TimePoint()> now);
    // Back to Pending, no anchor, no gap, no day offset, real clocks.
    static void Reset();
};

}  // namespace StandardModule
