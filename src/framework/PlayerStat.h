#pragma once
#include <functional>
#include <optional>
#include <string>

#include "services/AnalyticsParameter.h"

namespace StandardModule {

// One reportable moment of the app, sent under an event name. A send fans the record out to the
// analytics service (once remote configuration has succeeded), the install-attribution SDK, the
// engine's analytics and, sampled, the monitoring database.
class PlayerStat {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* NoIDTag = "000000";

    Text counter;
    Text type;
    Text type_2;
    Text game_mode;
    Text game_mode_2;
    Text end_state;
    Text boss_info;
    int currentLevel = 0;
    float price = 0;
    int moves = 0;
    int score = 0;
    int currentBalance = 0;
    int grantBalance = 0;
    Text ad_type;
    Text ad_error;
    Text ad_unit_id;
    Text ad_action;
    Text ad_ready;
    Text language;
    Text app_version;
    Text levels_version;
    Text kingdom;
    Text rconfig3;

    // With defaults: the system language's name, the app version, the manager's experiment summary and
    // the current frame rate (two decimals) as ad_type.
    explicit PlayerStat(bool useDefaultValues = true);
    virtual ~PlayerStat() = default;
    PlayerStat(const PlayerStat&) = default;
    PlayerStat& operator=(const PlayerStat&) = default;

    void SendEvent(const std::string& eventName) { SendEvent(eventName, false); }
    void SendAdEvent(const std::string& eventName) { SendEvent(eventName, true); }
    virtual void SendEvent(const std::string& eventName, bool adEvent);

    // The fields as a JSON object, in declaration order (none as null).
    std::string ToJson() const;
    virtual services::AnalyticsParameters getAnalyticsParams(const std::string& attributionDeviceId) const;
    virtual services::AnalyticsParameters getDictionary() const;

    // Where the monitoring copy's r in [0, 1] comes from (tests); nullptr: uniform random.
    static void SetSampleSource(std::function<double()> source);
    // Where the monitoring copy goes (tests); nullptr: the monitoring database.
    static void SetMonitoringSink(std::function<void(const std::string& eventName)> sink);
};

// "English" for the system language "en", and so on; the code itself when unknown.
std::string SystemLanguageName();

}  // namespace StandardModule
