#pragma once
#include <chrono>
#include <deque>
#include <string>

#include "foundation/AbstractSingleton.h"

namespace StandardModule {

// A short trail of what the app did last, attached to a not-responding report. Main thread only.
class AndroidANRInfo : public AbstractSingleton<AndroidANRInfo> {
public:
    using LocalTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
    static constexpr size_t kQueueLength = 5;
    // The value of a time that was never recorded: 0001-01-01 00:00:00.
    static constexpr LocalTime kUnsetTime{std::chrono::seconds(-62135596800)};

    std::deque<std::string> stateEventQueue;
    std::deque<std::string> playerStatEventQueue;
    std::string sceneName;
    bool isApplicationPause = false;
    bool isApplicationPausePS = false;
    std::string applicationPauseTime;
    std::string anrTimeTicks;
    std::string playerStatEventQueueString;
    std::string stateEventQueueString;
    float currentFrameRate = 0.0f;
    LocalTime appStartUpTime = kUnsetTime;
    LocalTime appEndStartUpTime = kUnsetTime;
    std::string appTotalStartupTime;

    void NewStateEvent(const std::string& eventName);
    void NewPlayerStatEvent(const std::string& eventName);
    void StartAppStartUp();
    void EndAppStartUp();
    void RecordPauseState(bool isPause);
    // The report as JSON text; empty (and a crash-report error) if it cannot be made.
    std::string GetReport();
    static std::string GetEventQueue(const std::deque<std::string>& eventQueue);

    // The local time of day as the trail writes it, e.g. "14:05:09".
    static std::string LongTimeNow();

private:
    friend class AbstractSingleton<AndroidANRInfo>;
    AndroidANRInfo() = default;
};

}  // namespace StandardModule
