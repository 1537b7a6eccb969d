/*
 * Answers "now" from either a trusted anchor or the device clock, then adds the day and second
 * shifts. All state lives in one ClockState behind one mutex, and the clock sources can be
 * swapped. The mutex is not recursive, so methods that read a clock do so outside their own lock.
 * SetGameStartedTime and SetTimeUpdateStatus(Success) must both have been called before the anchor
 * is used.
 */
#include "framework/TrustedClock.h"

#include <time.h>

#include <mutex>
#include <stdexcept>

#include "engine/base/Debug.h"

namespace StandardModule {
namespace {

using Duration = services::UtcTicks::Duration;

struct ClockState {
    std::mutex mutex;
    TrustedClock::State status = TrustedClock::State::Pending;
    TrustedClock::TimePoint anchorTime{};
    int64_t anchorMonotonicNs = 0;
    bool anchored = false;
    double gapSeconds = 0;
    int advancingDays = 0;
    int64_t debugShiftSeconds = 0;
    std::function<int64_t()> monotonic;
    std::function<TrustedClock::TimePoint()> device;
};

// Allocated once and not deleted, so a thread that still asks for the time while the process shuts
// down finds a live mutex.
ClockState& S() {
    static ClockState* state = new ClockState;
    return *state;
}

int64_t BootTimeNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int64_t TrustedClock::MonotonicNanoseconds() {
    std::function<int64_t()> source;
    {
        // Only the copy is made under the lock. The source runs after it, so a replacement clock
        // may call back into this class without deadlock.
        std::lock_guard lock(S().mutex);
        source = S().monotonic;
    }
    return source ? source() : BootTimeNanoseconds();
}

TrustedClock::TimePoint TrustedClock::DeviceNow() {
    std::function<TimePoint()> source;
    {
        std::lock_guard lock(S().mutex);
        source = S().device;
    }
    return source ? source() : services::UtcTicks::DeviceNow();
}

TrustedClock::TimePoint TrustedClock::GetUtcNow() {
    ClockState& s = S();
    // Copies the fields in one locked step so that they belong together, then unlocks, because
    // both clock readers below lock the same mutex.
    std::unique_lock lock(s.mutex);
    const bool trusted = s.status == State::Success && s.anchored;
    const TimePoint anchor = s.anchorTime;
    const int64_t anchorNs = s.anchorMonotonicNs;
    const int days = s.advancingDays;
    const int64_t shift = s.debugShiftSeconds;
    lock.unlock();
    // A tick is 100 ns: 2,500,000,000 ns since the anchor become 25,000,000 ticks, and a remainder
    // under 100 ns is dropped.
    TimePoint now = trusted ? anchor + Duration((MonotonicNanoseconds() - anchorNs) / 100) : DeviceNow();
    return now + Duration(int64_t{days} * services::UtcTicks::kPerDay + shift * services::UtcTicks::kPerSecond);
}

int64_t TrustedClock::GetUtcNowTicks() { return services::UtcTicks::FromTimePoint(GetUtcNow()); }

TrustedClock::State TrustedClock::TimeUpdateStatus() {
    std::lock_guard lock(S().mutex);
    return S().status;
}

void TrustedClock::SetTimeUpdateStatus(State status) {
    {
        std::lock_guard lock(S().mutex);
        S().status = status;
    }
    if (status == State::Fail) engine::Debug::LogError("TimeUpdateStatus failed!");
}

TrustedClock::TimePoint TrustedClock::GameStartedTime() {
    std::lock_guard lock(S().mutex);
    // Status and anchor are set by separate calls, so Success alone does not prove that an anchor
    // exists.
    if (S().status != State::Success || !S().anchored)
        throw std::logic_error("You can only get GameStartedTime after TimeUpdateStatus is successful!");
    return S().anchorTime;
}

void TrustedClock::SetGameStartedTime(TimePoint time, std::optional<int64_t> readAtNs) {
    // Read before locking, since MonotonicNanoseconds takes the mutex itself.
    const int64_t at = readAtNs ? *readAtNs : MonotonicNanoseconds();
    std::lock_guard lock(S().mutex);
    // Time and instant change under one lock; a reader that paired a new time with an old instant
    // would be off by the gap between them.
    S().anchorTime = time;
    S().anchorMonotonicNs = at;
    S().anchored = true;
}

double TrustedClock::SecondsGapBetweenUTCandServer() {
    std::lock_guard lock(S().mutex);
    return S().gapSeconds;
}

void TrustedClock::SetSecondsGapBetweenUTCandServer(double seconds) {
    std::lock_guard lock(S().mutex);
    S().gapSeconds = seconds;
}

int TrustedClock::advancingDays() {
    std::lock_guard lock(S().mutex);
    return S().advancingDays;
}

void TrustedClock::SetAdvancingDays(int days) {
    std::lock_guard lock(S().mutex);
    S().advancingDays = days;
}

int64_t TrustedClock::debugShiftSeconds() {
    std::lock_guard lock(S().mutex);
    return S().debugShiftSeconds;
}

void TrustedClock::SetDebugShiftSeconds(int64_t seconds) {
    std::lock_guard lock(S().mutex);
    S().debugShiftSeconds = seconds;
}

void TrustedClock::SetMonotonicClock(std::function<int64_t()> nanoseconds) {
    std::lock_guard lock(S().mutex);
    S().monotonic = std::move(nanoseconds);
}

void TrustedClock::SetDeviceClock(std::function<TimePoint()> now) {
    std::lock_guard lock(S().mutex);
    S().device = std::move(now);
}

void TrustedClock::Reset() {
    std::lock_guard lock(S().mutex);
    ClockState& s = S();
    s.status = State::Pending;
    s.anchorTime = {};
    s.anchorMonotonicNs = 0;
    s.anchored = false;
    s.gapSeconds = 0;
    s.advancingDays = 0;
    s.debugShiftSeconds = 0;
    s.monotonic = nullptr;
    s.device = nullptr;
}

}  // namespace StandardModule
