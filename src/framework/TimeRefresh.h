#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/TimeTask.h"

namespace StandardModule {

// Sets the trusted clock's start time: from the device clock at start-up (stage TimeServer), or from
// the network time sources in a routine, tried in order (daytime, NTP, HTTP) until one answers.
// The manager owns one and starts its routine:  owner->StartRoutine(refresh.SetGameStartedTime());
class TimeRefresh {
public:
    using TimePoint = TrustedClock::TimePoint;

    // The stage machine as the routine sees it; both may be left empty (no stage to move).
    struct StageHooks {
        std::function<bool()> inTimeServerStage;
        std::function<void()> moveToConnectionCheck;
    };
    // The sources the routine reads; by default the configured ones.
    struct Sources {
        std::vector<std::string> nistTimeServers;
        std::vector<std::string> ntpTimeServers;
        std::vector<std::string> httpTimeFallback;
        static Sources Configured();  // /services/timeServers of the deployment settings
    };

    explicit TimeRefresh(StageHooks hooks = {}, Sources sources = Sources::Configured());

    // Stage TimeServer: the device's current time becomes the start time, gap 0, status Success.
    static void StartOnDeviceClock();

    // A refresh routine is running.
    bool FetchingNewGameStartTime = false;
    // The last network time trusted, as decimal ticks: an answer far beyond it (and beyond the device
    // clock) is refused on the next runs too.
    static constexpr const char* KEY_LAST_TRUSTED_TIME = "lastTrustedTimeTicks";

    engine::Routine SetGameStartedTime();
    std::shared_ptr<TimeTask> trySafeStartTimeTask(const std::string& taskName,
                                                   const std::function<std::shared_ptr<TimeTask>()>& starter);
    bool verifyTimeTaskResult(const std::shared_ptr<TimeTask>& task, const std::string& taskName,
                              TimePoint requestStart);

    const Sources& sources() const { return sources_; }

private:
    void Finish();
    bool InTimeServerStage() const { return hooks_.inTimeServerStage && hooks_.inTimeServerStage(); }
    StageHooks hooks_;
    Sources sources_;
};

}  // namespace StandardModule
