/*
 * Holds the program's frame clock in one shared state. BeginFrame reads the clock once, derives
 * the real and the game step from it and stores both, and the frame getters return those values
 * until the next BeginFrame. The clock is either the steady clock measured from an origin or a
 * counter moved by hand. The mutex covers the clock source, not the frame values, so those belong
 * to the thread that runs the frames.
 */
#include "engine/base/Time.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/base/Debug.h"

namespace engine {
namespace {

struct TimeState {
    // Clock: the real steady clock, or a manual one that only AdvanceManualClock moves.
    std::mutex clockMutex;  // realtimeSinceStartup may be read from any thread
    bool manual = false;
    int64_t manualNow = 0;
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();

    // The clock reading of the last BeginFrame, from which the next step is measured.
    int64_t lastClock = 0;
    int64_t unscaledNow = 0;
    int64_t unscaledDelta = 0;
    int64_t gameNow = 0;
    int64_t gameDelta = 0;
    double scale = 1.0;
    double maxDelta = 0;
    int64_t frames = 0;
};

// Built on first use and deliberately never deleted, so destructors that run at program exit can
// still ask for the time.
TimeState& S() {
    static TimeState* state = new TimeState;
    return *state;
}

constexpr double kNs = 1e9;

}  // namespace

int64_t Time::ToNanoseconds(double seconds) {
    // NaN fails the comparison and becomes 0, as negative infinity does.
    if (!std::isfinite(seconds)) return seconds > 0 ? INT64_MAX / 4 : 0;
    double ns = std::round(seconds * kNs);
    if (ns > static_cast<double>(INT64_MAX / 4)) return INT64_MAX / 4;  // "forever", still safe to add to
    if (ns < -static_cast<double>(INT64_MAX / 4)) return -(INT64_MAX / 4);
    return static_cast<int64_t>(ns);
}

double Time::deltaTime() { return S().gameDelta / kNs; }
double Time::unscaledDeltaTime() { return S().unscaledDelta / kNs; }
double Time::time() { return S().gameNow / kNs; }
double Time::unscaledTime() { return S().unscaledNow / kNs; }
double Time::realtimeSinceStartup() { return ClockNanoseconds() / kNs; }
double Time::timeScale() { return S().scale; }
int64_t Time::frameCount() { return S().frames; }
double Time::maximumDeltaTime() { return S().maxDelta; }
int64_t Time::timeNanoseconds() { return S().gameNow; }
int64_t Time::unscaledTimeNanoseconds() { return S().unscaledNow; }

void Time::SetTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Debug::LogWarning("[Time] Ignoring time scale " + std::to_string(scale) + "; it must be 0 or more.");
        return;
    }
    // Takes effect with the next BeginFrame; the current frame's deltaTime is already fixed.
    S().scale = scale;
}

int64_t Time::UnscaledNanosecondsAtGameTime(int64_t gameNanoseconds) {
    const TimeState& s = S();
    const int64_t ahead = gameNanoseconds - s.gameNow;
    if (ahead <= 0) return s.unscaledNow;
    // Also keeps the division below from dividing by zero.
    if (s.scale <= 0) return INT64_MAX;
    // Rounded up so that a deadline is not reported too early: 10 ns of game time at scale 3 needs
    // 4 ns, not 3.
    const double unscaled = std::ceil(static_cast<double>(ahead) / s.scale);
    if (unscaled >= static_cast<double>(INT64_MAX / 4)) return INT64_MAX;
    return s.unscaledNow + static_cast<int64_t>(unscaled);
}

void Time::SetMaximumDeltaTime(double seconds) { S().maxDelta = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

int64_t Time::ClockNanoseconds() {
    TimeState& s = S();
    std::lock_guard lock(s.clockMutex);
    if (s.manual) return s.manualNow;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - s.origin).count();
}

void Time::SetManualClock(bool manual) {
    // Read before the lock is taken, because ClockNanoseconds locks the same mutex and std::mutex
    // is not recursive.
    int64_t now = ClockNanoseconds();
    TimeState& s = S();
    std::lock_guard lock(s.clockMutex);
    if (manual == s.manual) return;
    // The clock carries on from where it was, so time never runs backwards.
    if (manual) {
        s.manualNow = now;
    } else {
        // Places the origin as far back as the manual clock had come: after 5 manual seconds the
        // real clock goes on from 5 s.
        s.origin = std::chrono::steady_clock::now() - std::chrono::nanoseconds(now);
    }
    s.manual = manual;
}

bool Time::manualClock() { return S().manual; }

void Time::AdvanceManualClock(int64_t nanoseconds) {
    TimeState& s = S();
    std::lock_guard lock(s.clockMutex);
    // Zero and negative steps are ignored, so the manual clock cannot be moved backwards.
    if (nanoseconds > 0) s.manualNow += nanoseconds;
}

void Time::BeginFrame() {
    const int64_t clock = ClockNanoseconds();
    TimeState& s = S();
    ++s.frames;
    s.unscaledDelta = std::max<int64_t>(0, clock - s.lastClock);
    s.lastClock = clock;
    s.unscaledNow = clock;
    // At scale 1 the integer step is taken over without a detour through double, so game time
    // stays exact. At scale 0.5 a step of 16,000,000 ns becomes 8,000,000.
    int64_t game = s.scale == 1.0 ? s.unscaledDelta : static_cast<int64_t>(std::llround(s.unscaledDelta * s.scale));
    // The limit applies after scaling and to game time alone: with a limit of 0.1 s, a 5 s stall
    // moves game time by 0.1 s and unscaled time by the full 5 s.
    if (s.maxDelta > 0) game = std::min(game, ToNanoseconds(s.maxDelta));
    s.gameDelta = game;
    s.gameNow += game;
}

void Time::Reset(bool manualClock) {
    TimeState& s = S();
    {
        std::lock_guard lock(s.clockMutex);
        s.manual = manualClock;
        s.manualNow = 0;
        s.origin = std::chrono::steady_clock::now();
    }
    // Goes back to zero together with the clock; otherwise the first step after a reset would be
    // measured from an old reading.
    s.lastClock = 0;
    s.unscaledNow = s.unscaledDelta = s.gameNow = s.gameDelta = 0;
    s.scale = 1.0;
    s.maxDelta = 0;
    s.frames = 0;
}

}  // namespace engine
