/*
 * Turns one record of app state into three shapes and sends it to several reporting services.
 * ToJson writes unset texts as null, getAnalyticsParams sends them as empty strings, and
 * getDictionary leaves them out. SendEvent builds the JSON first, then changes the ad unit id,
 * then hands the record to each destination, with the monitoring copy last and subject to
 * sampling. The sample source and monitoring sink are shared by the whole process and guarded by a
 * mutex.
 */
#include "framework/PlayerStat.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <random>
#include <string_view>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/FrameRateController.h"
#include "framework/AnalyticsEventName.h"
#include "framework/AndroidANRInfo.h"
#include "framework/ManagerAccess.h"
#include "framework/MoskNetworkUtils.h"
#include "framework/MoskTime.h"
#include "framework/RemoteValues.h"
#include "services/AnalyticsService.h"
#include "services/AttributionService.h"
#include "services/EngineAnalytics.h"
#include "services/EventStore.h"

namespace StandardModule {
namespace {

struct Hooks {
    std::mutex mutex;
    std::function<double()> sample;
    std::function<void(const std::string&)> monitoring;
};

// Allocated once and never destroyed, so events sent while static objects are being torn down
// still find a valid mutex.
Hooks& H() {
    static Hooks* hooks = new Hooks;
    return *hooks;
}

// Gives the number that SendEvent compares with an event's send probability. The source is copied
// under the lock and called after it is released, so it may itself call SetSampleSource without
// deadlocking.
double DrawSample() {
    std::function<double()> source;
    {
        std::lock_guard lock(H().mutex);
        source = H().sample;
    }
    if (source) return source();
    // One generator per thread, because std::mt19937_64 must not be used from several threads at
    // once without locking.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

std::string FrameRateText() {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", FrameRateController::CurrentFrameRate());
    return text;
}

std::string OrEmpty(const PlayerStat::Text& text) { return text.value_or(""); }

}  // namespace

std::string SystemLanguageName() {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"en", "English"},    {"de", "German"},     {"fr", "French"},  {"es", "Spanish"},    {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},      {"sv", "Swedish"}, {"da", "Danish"},     {"nb", "Norwegian"},
        {"no", "Norwegian"},  {"fi", "Finnish"},    {"pl", "Polish"},  {"cs", "Czech"},      {"ru", "Russian"},
        {"uk", "Ukrainian"},  {"tr", "Turkish"},    {"el", "Greek"},   {"hu", "Hungarian"},  {"ro", "Romanian"},
        {"ja", "Japanese"},   {"ko", "Korean"},     {"zh", "Chinese"}, {"ar", "Arabic"},     {"he", "Hebrew"},
        {"hi", "Hindi"},      {"id", "Indonesian"}, {"th", "Thai"},    {"vi", "Vietnamese"},
    };
    // The match is exact, so "nb" and "no" both give "Norwegian", while a longer code such as
    // "pt-BR" would come back unchanged.
    const std::string code = engine::Application::systemLanguage();
    for (const auto& [key, name] : kNames)
        if (key == code) return std::string(name);
    return code;
}

PlayerStat::PlayerStat(bool useDefaultValues) {
    // Without defaults the texts stay unset and the numbers stay 0. With them, rconfig3 still
    // stays unset when there is no current manager.
    if (!useDefaultValues) return;
    language = SystemLanguageName();
    app_version = engine::Application::version();
    if (const ManagerAccess* manager = ManagerAccess::Current()) rconfig3 = manager->ExperimentSummary();
    ad_type = FrameRateText();
}

std::string PlayerStat::ToJson() const {
    std::string json;
    json.reserve(512);
    auto member = [&](const char* name) {
        // An empty buffer marks the first member, which gets the opening brace; later ones get a
        // comma. Nothing may therefore be appended to json before the first member call.
        json += json.empty() ? '{' : ',';
        services::AppendJsonString(json, name);
        json += ':';
    };
    auto text = [&](const char* name, const Text& value) {
        member(name);
        if (value) services::AppendJsonString(json, *value);
        else json += "null";
    };
    auto number = [&](const char* name, auto value) {
        member(name);
        services::AppendJsonNumber(json, value);
    };
    text("counter", counter);
    text("type", type);
    text("type_2", type_2);
    text("game_mode", game_mode);
    text("game_mode_2", game_mode_2);
    text("end_state", end_state);
    text("boss_info", boss_info);
    number("currentLevel", int64_t{currentLevel});
    number("price", static_cast<double>(price));
    number("moves", int64_t{moves});
    number("score", int64_t{score});
    number("currentBalance", int64_t{currentBalance});
    number("grantBalance", int64_t{grantBalance});
    text("ad_type", ad_type);
    text("ad_error", ad_error);
    text("ad_unit_id", ad_unit_id);
    text("ad_action", ad_action);
    text("ad_ready", ad_ready);
    text("language", language);
    text("app_version", app_version);
    text("levels_version", levels_version);
    text("kingdom", kingdom);
    text("rconfig3", rconfig3);
    json += '}';
    return json;
}

services::AnalyticsParameters PlayerStat::getAnalyticsParams(const std::string& attributionDeviceId) const {
    // The id travels as two parameters that join back to the whole. The first half is rounded
    // down: 36 characters split into 18 and 18, 7 into 3 and 4, and an empty id gives two empty
    // strings.
    const size_t half = attributionDeviceId.size() / 2;
    auto whole = [](int value) { return int64_t{value}; };
    // Besides the record's own fields this reads the stored "HS" value, at the time of the call.
    // In SendEvent that is when the device id arrives, not when the event was raised.
    // levels_version is not among the parameters.
    return {
        {"attribution_device_id_1", attributionDeviceId.substr(0, half)},
        {"attribution_device_id_2", attributionDeviceId.substr(half)},
        {"type", OrEmpty(type)},
        {"type_2", OrEmpty(type_2)},
        {"score", whole(score)},
        {"boss_info", OrEmpty(boss_info)},
        {"end_state", OrEmpty(end_state)},
        {"ad_type", OrEmpty(ad_type)},
        {"ad_error", OrEmpty(ad_error)},
        {"ad_action", OrEmpty(ad_action)},
        {"ad_ready", OrEmpty(ad_ready)},
        {"language", OrEmpty(language)},
        {"app_version", OrEmpty(app_version)},
        {"currentlevel", whole(currentLevel)},
        {"highestLevel", whole(engine::PlayerPrefs::GetInt("HS", 0))},
        {"grantBalance", whole(grantBalance)},
        {"price", static_cast<double>(price)},
        {"counter", OrEmpty(counter)},
        {"kingdom", OrEmpty(kingdom)},
        {"ad_unit_id", OrEmpty(ad_unit_id)},
        {"currentBalance", whole(currentBalance)},
        {"game_mode", OrEmpty(game_mode)},
        {"game_mode_2", OrEmpty(game_mode_2)},
        {"moves", whole(moves)},
        {"rconfig3", OrEmpty(rconfig3)},
    };
}

// The four numbers go in even when they are 0. moves, currentBalance, kingdom and rconfig3 are not
// part of this form.
services::AnalyticsParameters PlayerStat::getDictionary() const {
    services::AnalyticsParameters dictionary = {
        {"currentLevel", int64_t{currentLevel}},
        {"grantBalance", int64_t{grantBalance}},
        {"price", static_cast<double>(price)},
        {"score", int64_t{score}},
    };
    // Holds pointers to the members, so no text is copied unless it is set and goes into the
    // result.
    const std::pair<const char*, const Text*> optional[] = {
        {"type", &type},
        {"type_2", &type_2},
        {"boss_info", &boss_info},
        {"end_state", &end_state},
        {"counter", &counter},
        {"game_mode", &game_mode},
        {"game_mode_2", &game_mode_2},
        {"ad_type", &ad_type},
        {"ad_error", &ad_error},
        {"ad_unit_id", &ad_unit_id},
        {"ad_action", &ad_action},
        {"ad_ready", &ad_ready},
        {"language", &language},
        {"app_version", &app_version},
        {"levels_version", &levels_version},
    };
    for (const auto& [name, value] : optional)
        if (*value) dictionary.push_back({name, **value});
    return dictionary;
}

void PlayerStat::SendEvent(const std::string& eventName, bool adEvent) {
    // Rows of the event record carry trusted time.
    static const bool clockInstalled = (services::EventStore::SetTimeSource(&Utils::MoskTime::GetUtcNowTicks), true);
    (void)clockInstalled;

    engine::Debug::Log("Sending In Game Event: " + eventName);
    // Taken before ad_unit_id changes below, so the attribution service gets the id as the caller
    // set it, while both analytics services get the tagged one.
    const std::string payload = ToJson();
    engine::Debug::Log("Event Payload: " + payload);
    // Adds the event to the trail that PreemptANRs attaches to a not-responding report.
    AndroidANRInfo::Instance()->NewPlayerStatEvent(eventName);
    // Changes the record itself, and the new value remains after the send. An id "abc" becomes
    // "abc_000000" and an unset one becomes "_000000".
    ad_unit_id = OrEmpty(ad_unit_id) + "_" + NoIDTag;

    const ManagerAccess* manager = ManagerAccess::Current();
    // Without a manager, or before remote configuration has succeeded, this destination is skipped
    // and the event is not queued for later.
    if (manager && manager->RemoteConfigSucceeded()) {
        try {
            // The record may be gone when the id arrives: the callback keeps its own copy.
            services::AttributionService::Instance()->GetDeviceId(
                [stat = *this, eventName](const std::string& deviceId) {
                    services::AnalyticsService::Instance()->LogEvent(
                        AnalyticsEventName::GetAnalyticsEventFromAttributionEvent(eventName),
                        stat.getAnalyticsParams(deviceId));
                });
        } catch (const std::exception& error) {
            // A failing id request is logged and goes no further, so the destinations below still
            // get the event.
            engine::Debug::LogError(error.what());
        }
    }
    services::AttributionService::Instance()->TrackEvent(eventName, payload);
    services::EngineAnalytics::Instance()->CustomEvent(eventName, getDictionary());

    // Drawn even when monitoring is switched off, because the debug line in the other branch
    // prints it.
    const double r = DrawSample();
    const bool logToMonitoring = manager && RemoteValues::Bool("LogEventsToMonitoring", true);
    // The fallback of 1.0 only appears in the debug line: without a manager logToMonitoring is
    // false and nothing is sent to monitoring.
    const double probability = manager ? manager->SendProbability(eventName) : 1.0;
    // With a probability of 0.1, a draw of 0.05 is sent and 0.5 is not. The built-in source stays
    // within 0 to 1, so a probability of 1 lets each of its draws through.
    if (logToMonitoring && r <= probability) {
        std::function<void(const std::string&)> sink;
        {
            // Copied under the lock and called outside it, as in DrawSample, so a slow sink does
            // not hold up other threads that send events.
            std::lock_guard lock(H().mutex);
            sink = H().monitoring;
        }
        if (sink) sink(eventName);
        else MoskNetworkUtils::YeetEventToMonitoringDb(eventName);
    } else {
        // snprintf cuts the line to fit, so a very long event name shortens the message and cannot
        // overrun the buffer.
        char line[512];
        std::snprintf(line, sizeof line,
                      "Debug: Not logging event %s to monitoring db because either %s (%s) is false or %g > "
                      "%s.GetOrDefault(%s, 1) (%g)",
                      eventName.c_str(), "LogEventsToMonitoring", logToMonitoring ? "True" : "False", r,
                      "EventSendProbability", eventName.c_str(), probability);
        engine::Debug::Log(line);
    }
}

void PlayerStat::SetSampleSource(std::function<double()> source) {
    // Guards against a SendEvent on another thread. One that has already copied the old function
    // finishes with it, and the next draw uses the new one.
    std::lock_guard lock(H().mutex);
    H().sample = std::move(source);
}

void PlayerStat::SetMonitoringSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(H().mutex);
    H().monitoring = std::move(sink);
}

}  // namespace StandardModule
