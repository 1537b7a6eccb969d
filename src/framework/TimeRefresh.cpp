/*
 * Sets the trusted clock either straight from the device clock or through a coroutine that asks
 * network sources one after another. Each source is read on a TimeTask's thread while the routine
 * waits between frames. The first usable answer is committed by verifyTimeTaskResult, which sets
 * the clock, saves the time for later runs and closes the refresh; only when all sources fail does
 * the routine close it itself. FetchingNewGameStartTime keeps two refreshes from overlapping.
 */
#include "framework/TimeRefresh.h"

#include <stdexcept>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/AndroidANRInfo.h"
#include "framework/MoskTime.h"

namespace StandardModule {
namespace {

using State = TrustedClock::State;

// A setting that is not an array gives an empty list, and entries that are empty or not strings
// are dropped.
std::vector<std::string> ConfiguredList(const char* pointer) {
    std::vector<std::string> names;
    const nlohmann::json list = engine::AppConfig::GetJson(pointer);
    if (!list.is_array()) return names;
    for (const auto& entry : list)
        if (entry.is_string() && !entry.get<std::string>().empty()) names.push_back(entry.get<std::string>());
    return names;
}

// The first address that answers wins. When all fail, their messages are joined as "first; second"
// into one exception, which TimeTask turns into a faulted task.
TimeRefresh::TimePoint FromHttpSources(const std::vector<std::string>& urls) {
    if (urls.empty()) throw std::invalid_argument("GetTimeFromHttp requires an address");
    std::string errors;
    for (const auto& url : urls) {
        try {
            return Utils::MoskTime::GetTimeFromHttp(url);
        } catch (const std::exception& error) {
            errors += (errors.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    throw std::runtime_error(errors);
}

double SecondsBetween(TimeRefresh::TimePoint later, TimeRefresh::TimePoint earlier) {
    return std::chrono::duration<double>(later - earlier).count();
}

}  // namespace

TimeRefresh::Sources TimeRefresh::Sources::Configured() {
#ifdef __EMSCRIPTEN__
    // A page has no raw sockets for daytime and SNTP: only the HTTP Date of a web request.
    return {{}, {}, ConfiguredList("/services/timeServers/httpDateUrls")};
#else
    return {ConfiguredList("/services/timeServers/daytimeHosts"), ConfiguredList("/services/timeServers/sntpHosts"),
            ConfiguredList("/services/timeServers/httpDateUrls")};
#endif
}

TimeRefresh::TimeRefresh(StageHooks hooks, Sources sources) : hooks_(std::move(hooks)), sources_(std::move(sources)) {}

void TimeRefresh::StartOnDeviceClock() {
    TrustedClock::SetGameStartedTime(TrustedClock::DeviceNow());
    TrustedClock::SetSecondsGapBetweenUTCandServer(0);
    TrustedClock::SetTimeUpdateStatus(State::Success);
}

// The routine uses members after each wait, so this object must outlive it. A call made during a
// running refresh ends at once without touching the clock.
engine::Routine TimeRefresh::SetGameStartedTime() {
    if (FetchingNewGameStartTime) co_return;
    FetchingNewGameStartTime = true;
    AndroidANRInfo::Instance()->NewStateEvent("TimeCheck");
    // The saved time is put in place before the first source is read, so that the reads have it to
    // judge their answers against.
    Utils::MoskTime::SetLastTrustedTime(
        services::UtcTicks::ParseTicks(engine::PlayerPrefs::GetString(KEY_LAST_TRUSTED_TIME)));
    const TimePoint requestStart = TrustedClock::DeviceNow();

    // Each reader owns a copy of its address list, because it runs on another thread that may
    // outlast this routine and this object.
    const std::pair<const char*, std::function<TimePoint()>> sources[] = {
        {"NIST", [servers = sources_.nistTimeServers] { return Utils::MoskTime::GetTimeFromNistServer(servers); }},
        {"NTP", [servers = sources_.ntpTimeServers] { return Utils::MoskTime::GetTimeFromNtpServer(servers); }},
        {"HTTP", [urls = sources_.httpTimeFallback] { return FromHttpSources(urls); }},
    };
    for (const auto& [name, read] : sources) {
        auto task = trySafeStartTimeTask(name, [&read = read] { return TimeTask::Run(read); });
        if (!task) continue;
        // A named awaitable: a temporary one in a co_await is destroyed twice by some compilers.
        engine::WaitUntil completed{[task] { return task->IsCompleted(); }};
        // Gives control back to the engine until the worker is done. The next source starts only
        // after this one has finished, so the waits of failing sources add up.
        co_await completed;
        // On success the stage move and Finish have already happened inside the call; falling
        // through to the code below would report a failure and finish twice.
        if (verifyTimeTaskResult(task, name, requestStart)) co_return;
    }
    engine::Debug::LogError("Failed to get time from any known source.");
    // Only the start-up stage records the failure and moves on, so start-up is not held up by dead
    // sources. A refresh outside that stage leaves the clock's status as it was.
    if (InTimeServerStage()) {
        TrustedClock::SetTimeUpdateStatus(State::Fail);
        if (hooks_.moveToConnectionCheck) hooks_.moveToConnectionCheck();
    }
    Finish();
}

// Catches only a failure to start, such as no thread being available. An error in the read itself
// surfaces later through IsFaulted.
std::shared_ptr<TimeTask> TimeRefresh::trySafeStartTimeTask(const std::string& taskName,
                                                            const std::function<std::shared_ptr<TimeTask>()>& starter) {
    try {
        return starter();
    } catch (const std::exception& error) {
        engine::Debug::LogError("Some issue occurred with " + taskName + ": " + error.what() +
                                ", proceeding to next task. Full stack trace follows:");
        engine::Debug::LogError(error.what());
        return nullptr;
    }
}

// Returns false to make the caller try the next source. The task must be completed, since its
// result is committed here.
bool TimeRefresh::verifyTimeTaskResult(const std::shared_ptr<TimeTask>& task, const std::string& taskName,
                                       TimePoint requestStart) {
    if (!task) return false;
    if (task->IsCanceled()) {
        engine::Debug::LogError(taskName + " task was canceled. Proceeding to next task.");
        return false;
    }
    if (task->IsFaulted()) {
        engine::Debug::LogError(taskName +
                                " task encountered some error. Proceeding to next task. Full stack trace follows:");
        engine::Debug::LogError(task->Error());
        return false;
    }
    engine::Debug::Log(taskName + " completed successfully!");
    // Anchored at the moment the answer came in (rather than corrected by the request's duration
    // since requestStart), so the time since then is counted from there.
    (void)requestStart;
    // The receipt instant comes from the worker, so an answer picked up 50 ms later by the frame
    // poll does not leave the clock 50 ms behind.
    TrustedClock::SetGameStartedTime(task->Result(), task->ReceivedAtNanoseconds());
    Utils::MoskTime::SetLastTrustedTime(task->Result());
    engine::PlayerPrefs::SetString(KEY_LAST_TRUSTED_TIME,
                                   std::to_string(services::UtcTicks::FromTimePoint(task->Result())));
    // Also after the connection dialog reset the status to Pending: a fresh trusted time is trusted.
    TrustedClock::SetTimeUpdateStatus(State::Success);
    // Positive when the trusted clock is ahead: trusted 12:00:05 against device 12:00:00 gives 5.
    TrustedClock::SetSecondsGapBetweenUTCandServer(
        SecondsBetween(TrustedClock::GetUtcNow(), TrustedClock::DeviceNow()));
    if (InTimeServerStage() && hooks_.moveToConnectionCheck) hooks_.moveToConnectionCheck();
    Finish();
    return true;
}

// Both outcomes of a refresh must end here; with the flag left true, each later SetGameStartedTime
// would return at once.
void TimeRefresh::Finish() {
    AndroidANRInfo::Instance()->NewStateEvent("TimeCheckDone");
    FetchingNewGameStartTime = false;
}

}  // namespace StandardModule
