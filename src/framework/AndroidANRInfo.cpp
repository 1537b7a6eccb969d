/*
 * Collects recent events, pause changes and start-up times as the app runs, and turns them into
 * one JSON text on demand. The recording methods only store values; GetReport then joins the
 * queues, reads the frame rate and active scene, and keeps each result in a field before writing
 * it out. The frame rate therefore describes the moment of the report, not of the last event.
 */
#include "framework/AndroidANRInfo.h"

#include <charconv>
#include <ctime>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/base/Time.h"
#include "engine/core/SceneManager.h"
#include "foundation/FrameRateController.h"
#include "services/CrashReportLog.h"

namespace StandardModule {
namespace {

// Drops the oldest entries first: with five held, a sixth pushes out the first.
void PushBounded(std::deque<std::string>& queue, std::string entry) {
    while (queue.size() >= AndroidANRInfo::kQueueLength) queue.pop_front();
    queue.push_back(std::move(entry));
}

AndroidANRInfo::LocalTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// Shortest text that reads back as the same number, like "2.5" or "-63908232000.123".
std::string DecimalText(double value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the text is cut at end.
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string ActiveSceneName() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : "";
}

}  // namespace

std::string AndroidANRInfo::LongTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void AndroidANRInfo::NewStateEvent(const std::string& eventName) {
    // The time follows the name without a separator: "Loading" at 14:05:09 is stored as
    // "Loading14:05:09".
    PushBounded(stateEventQueue, eventName + LongTimeNow());
}

void AndroidANRInfo::NewPlayerStatEvent(const std::string& eventName) { PushBounded(playerStatEventQueue, eventName); }

void AndroidANRInfo::StartAppStartUp() { appStartUpTime = Now(); }

void AndroidANRInfo::EndAppStartUp() { appEndStartUpTime = Now(); }

void AndroidANRInfo::RecordPauseState(bool isPause) {
    // The previous state must be copied before the next line overwrites it.
    isApplicationPausePS = isApplicationPause;
    isApplicationPause = isPause;
    applicationPauseTime = isPause ? LongTimeNow() : "";
}

std::string AndroidANRInfo::GetEventQueue(const std::deque<std::string>& eventQueue) {
    std::string text;
    // The dash follows every entry, the last one too: "a" and "b" give "a-b-", and an empty queue
    // gives "".
    for (const auto& entry : eventQueue) text += entry + "-";
    return text;
}

std::string AndroidANRInfo::GetReport() {
    try {
        playerStatEventQueueString = GetEventQueue(playerStatEventQueue);
        stateEventQueueString = GetEventQueue(stateEventQueue);
        // With neither time recorded this is "0"; with only the start recorded it is a huge
        // negative number, since the end still holds kUnsetTime.
        appTotalStartupTime = DecimalText(std::chrono::duration<double>(appEndStartUpTime - appStartUpTime).count());
        currentFrameRate = FrameRateController::CurrentFrameRate();
        anrTimeTicks = LongTimeNow();
        sceneName = ActiveSceneName();
        nlohmann::ordered_json report;
        report["sceneName"] = sceneName;
        report["isApplicationPause"] = isApplicationPause;
        report["isApplicationPausePS"] = isApplicationPausePS;
        report["applicationPauseTime"] = applicationPauseTime;
        report["anrTimeTicks"] = anrTimeTicks;
        report["playerStatEventQueueString"] = playerStatEventQueueString;
        report["stateEventQueueString"] = stateEventQueueString;
        report["currentFrameRate"] = currentFrameRate;
        report["appTotalStartupTime"] = appTotalStartupTime;
        // The ordered type keeps the keys in the order written above. dump throws on text that is
        // not valid UTF-8, which ends in the catch below.
        return report.dump();
    } catch (const std::exception& e) {
        CrashReportLog::Error(std::string("Exception in getReport for AndroidANRInfo: ") + e.what());
        return "";
    }
}

}  // namespace StandardModule
