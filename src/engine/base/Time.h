#pragma once
#include <cstdint>

namespace engine {

// Frame timing, in double seconds. Values are fixed for the whole frame (taken when it begins), except
// realtimeSinceStartup, which reads the clock. Kept internally in integer nanoseconds so that many small
// steps add up exactly and deadlines compare without drift.
class Time {
public:
    static double deltaTime();  // game time of this frame (unscaled × timeScale)
    static double unscaledDeltaTime();
    static double time();          // game time since start-up; stands still while timeScale is 0
    static double unscaledTime();  // clock time at the start of this frame
    static double realtimeSinceStartup();
    static double timeScale();
    // Negative or non-finite scales are refused with a warning.
    static void SetTimeScale(double scale);
    static int64_t frameCount();  // frames begun so far
    // Longest game-time step of one frame (0 = no limit, the default); a long stall (a suspended
    // machine) then does not consume a timed game's clock at once.
    static double maximumDeltaTime();
    static void SetMaximumDeltaTime(double seconds);

    static int64_t timeNanoseconds();
    static int64_t unscaledTimeNanoseconds();
    static int64_t ToNanoseconds(double seconds);
    // The unscaled clock time at which game time reaches `gameNanoseconds` at the present scale (INT64_MAX
    // when game time stands still).
    static int64_t UnscaledNanosecondsAtGameTime(int64_t gameNanoseconds);

private:
    friend class FrameLoop;
    static void BeginFrame();
    static void Reset(bool manualClock);
    static int64_t ClockNanoseconds();
    static void SetManualClock(bool manual);
    static bool manualClock();
    static void AdvanceManualClock(int64_t nanoseconds);
};

}  // namespace engine
