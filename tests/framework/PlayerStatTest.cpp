/*
 * Sends PlayerStat records and checks what each receiver gets: analytics, attribution, the
 * engine's own events and the monitoring copy. The manager's flags, set before a send, decide
 * which receivers are served and under which name; Events then returns what one receiver was
 * given, with its parameters as JSON text, while monitored holds bare event names. The remaining
 * tests cover the record itself: its defaults, field order, split device id and ad-unit tag.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "engine/core/Application.h"
#include "framework/AnalyticsEventName.h"
#include "framework/BatteryReport.h"

namespace StandardModule {
namespace {

using nlohmann::json;

class PlayerStatTest : public AnalyticsFixture {};

// Answers GetDeviceId at once, inside the call, so a test that sends an event can read the result
// straight afterwards without waiting for a callback.
struct FixedAttribution : services::AttributionService {
    std::string id;
    explicit FixedAttribution(std::string id) : id(std::move(id)) {}
    void GetDeviceId(std::function<void(std::string)> done) override { done(id); }
    void TrackEvent(std::string_view, std::string_view) override {}
};

PlayerStat LevelStat() {
    PlayerStat stat;
    stat.counter = "level";
    stat.currentLevel = 7;
    stat.score = 120;
    stat.game_mode = "Classic";
    return stat;
}

// The engine and attribution copies of one send differ. Attribution keeps ad_unit_id as null,
// while the engine's dictionary already carries the tag: an unset id plus "_000000" gives
// "_000000".
TEST_F(PlayerStatTest, BeforeRemoteConfigSuccessEveryReceiverButAnalyticsGetsTheEvent) {
    manager.remoteConfigSucceeded = false;
    LevelStat().SendEvent("Level Complete");
    EXPECT_TRUE(Events("analytics").empty());
    // The sizes are asserted, not just expected, because element 0 of both lists is read below.
    ASSERT_EQ(Events("attribution").size(), 1u);
    ASSERT_EQ(Events("engine").size(), 1u);
    EXPECT_EQ(monitored, std::vector<std::string>{"Level Complete"});

    // The attribution SDK gets the record's payload as it was before the ad-unit tag was added.
    const json payload = json::parse(Events("attribution")[0].parameters);
    EXPECT_EQ(payload["currentLevel"], 7);
    EXPECT_TRUE(payload["ad_unit_id"].is_null());
    EXPECT_EQ(payload["rconfig3"], "_A_0_B_1");
    const json dictionary = json::parse(Events("engine")[0].parameters);
    EXPECT_EQ(dictionary["score"], 120);
    EXPECT_EQ(dictionary["ad_unit_id"], "_000000");
    EXPECT_FALSE(dictionary.contains("type"));  // unset texts are left out
}

// A name with a predefined counterpart is translated, "Level Complete" to "level_end", while
// "currency_grant" has none and passes through unchanged.
TEST_F(PlayerStatTest, AfterRemoteConfigSuccessTheAnalyticsServiceGetsThePredefinedEvent) {
    manager.remoteConfigSucceeded = true;
    LevelStat().SendEvent("Level Complete");
    PlayerStat().SendEvent("currency_grant");
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0].name, "level_end");
    EXPECT_EQ(analytics[1].name, "currency_grant");
    // ordered_json keeps the keys in the order they were sent, so begin() is the first parameter;
    // plain json would sort them and hide a change of order.
    const auto params = nlohmann::ordered_json::parse(analytics[0].parameters);
    ASSERT_EQ(params.size(), 25u);
    EXPECT_EQ(params.begin().key(), "attribution_device_id_1");
    EXPECT_EQ(params["currentlevel"], 7);
    // Unlike the engine's dictionary, the analytics parameters keep unset fields, as 0 or an empty
    // text, so the count stays at 25 whatever the record holds.
    EXPECT_EQ(params["highestLevel"], 0);
    EXPECT_EQ(params["type"], "");
    EXPECT_EQ(params["ad_unit_id"], "_000000");
}

// The same name gives two answers depending on dependencyCheckCompleted, so the flag is read at
// each call and the mapping is not fixed at the first one.
TEST_F(PlayerStatTest, EventNamesPassUnchangedUntilTheDependencyCheckAnswers) {
    manager.dependencyCheckCompleted = false;
    EXPECT_EQ(AnalyticsEventName::GetAnalyticsEventFromAttributionEvent("Level Complete"), "Level Complete");
    manager.dependencyCheckCompleted = true;
    EXPECT_EQ(AnalyticsEventName::GetAnalyticsEventFromAttributionEvent("Level Complete"), "level_end");
    EXPECT_EQ(AnalyticsEventName::GetAnalyticsEventFromAttributionEvent("Push Opened"), "generate_lead");
    EXPECT_EQ(AnalyticsEventName::GetAnalyticsEventFromAttributionEvent("currency_sink"), "currency_sink");
}

// The first half takes the length divided by two, rounded down, and the second takes the rest.
// "abcde" has 5 characters, 5 / 2 = 2, which gives "ab" and "cde"; a single character lands wholly
// in the second half, and an empty id gives two empty texts that are still present.
TEST_F(PlayerStatTest, DeviceIdIsSplitIntoHalves) {
    const std::pair<std::string, std::pair<std::string, std::string>> cases[] = {
        {"abcde", {"ab", "cde"}}, {"abcd", {"ab", "cd"}}, {"a", {"", "a"}}, {"", {"", ""}}};
    for (const auto& [id, halves] : cases) {
        const auto params = PlayerStat().getAnalyticsParams(id);
        ASSERT_EQ(params.size(), 25u);
        // std::get throws if the value holds another type, so these lines also check that both
        // halves are sent as text.
        EXPECT_EQ(std::get<std::string>(params[0].value), halves.first) << id;
        EXPECT_EQ(std::get<std::string>(params[1].value), halves.second) << id;
    }
    // And through a send, with the attribution SDK's own id.
    manager.remoteConfigSucceeded = true;
    services::AttributionService::SetInstance(std::make_shared<FixedAttribution>("12345"));
    PlayerStat().SendEvent("Search");
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    const json params = json::parse(analytics[0].parameters);
    EXPECT_EQ(params["attribution_device_id_1"], "12");
    EXPECT_EQ(params["attribution_device_id_2"], "345");
}

// An event is copied when the drawn number is not above its probability. At probability 0.0 a draw
// of exactly 0.0 is still sent and 1e-9 is not; at 1.0 even a draw of 1.0 is sent. A name with no
// entry behaves as if its probability were 1.
TEST_F(PlayerStatTest, MonitoringCopyIsSampled) {
    manager.probabilities = {{"rare", 0.0}, {"always", 1.0}};
    struct Case {
        std::string name;
        double r;
        bool sent;
    } cases[] = {{"rare", 0.0, true}, {"rare", 1e-9, false}, {"always", 1.0, true}, {"absent", 1.0, true}};
    for (const auto& c : cases) {
        monitored.clear();
        // The draw is captured by value, since the source stays installed after this pass of the
        // loop ends.
        PlayerStat::SetSampleSource([r = c.r] { return r; });
        PlayerStat(false).SendEvent(c.name);
        EXPECT_EQ(monitored.size(), c.sent ? 1u : 0u) << c.name << " r=" << c.r;
    }
    // The switch overrides the probabilities: "always", at 1.0, is no longer copied.
    manager.logEventsToMonitoring = false;
    monitored.clear();
    PlayerStat(false).SendEvent("always");
    EXPECT_TRUE(monitored.empty());
}

TEST_F(PlayerStatTest, WithoutAManagerOnlyTheAttributionAndEngineReceiversGetIt) {
    // The manager goes before the record is built, and rconfig3 is already unset before anything
    // is sent.
    ManagerAccess::Unregister(&manager);
    PlayerStat stat;
    EXPECT_FALSE(stat.rconfig3);
    stat.SendEvent("Level Up");
    EXPECT_TRUE(Events("analytics").empty());
    EXPECT_EQ(Events("engine").size(), 1u);
    EXPECT_TRUE(monitored.empty());
}

// Sending changes the record: each send appends "_000000" to ad_unit_id and keeps it. "unit7"
// becomes "unit7_000000" after one send and "unit7_000000_000000" after two, so a record that is
// reused does not carry its original id.
TEST_F(PlayerStatTest, SendingTwiceTagsTheAdUnitTwice) {
    PlayerStat stat(false);
    stat.SendEvent("Ad View");
    EXPECT_EQ(stat.ad_unit_id, "_000000");
    stat.ad_unit_id = "unit7";
    stat.SendAdEvent("Ad View");
    stat.SendAdEvent("Ad View");
    EXPECT_EQ(stat.ad_unit_id, "unit7_000000_000000");
}

// The names are compared as an ordered list, so adding, renaming or moving a field in ToJson fails
// here. All 23 keys must appear even on a record with nothing filled in.
TEST_F(PlayerStatTest, PayloadListsEveryFieldInOrderWithDefaults) {
    PlayerStat stat;
    const auto payload = nlohmann::ordered_json::parse(stat.ToJson());
    std::vector<std::string> names;
    for (auto it = payload.begin(); it != payload.end(); ++it) names.push_back(it.key());
    const std::vector<std::string> expected = {
        "counter",      "type",         "type_2",         "game_mode",  "game_mode_2", "end_state",
        "boss_info",    "currentLevel", "price",          "moves",      "score",       "currentBalance",
        "grantBalance", "ad_type",      "ad_error",       "ad_unit_id", "ad_action",   "ad_ready",
        "language",     "app_version",  "levels_version", "kingdom",    "rconfig3"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(payload["app_version"], engine::Application::version());
    EXPECT_FALSE(payload["language"].get<std::string>().empty());
    EXPECT_TRUE(payload["ad_type"].get<std::string>().find('.') != std::string::npos);  // e.g. "59.94"
}

// The battery sampler's report goes out as a "Tutorial Complete" event, its numbers as short texts.
TEST_F(PlayerStatTest, BatteryReportIsATutorialCompleteEvent) {
    // Install sets the static onReport hook, which the next line calls directly in place of a real
    // sampler. The hook is cleared afterwards because it would otherwise outlive this test.
    BatteryReport::Install();
    BatteryUsage::onReport(BatteryUsage::Report{30, 0.05f, 60, 0.8f});
    BatteryUsage::onReport = nullptr;
    const auto engineEvents = Events("engine");
    ASSERT_EQ(engineEvents.size(), 1u);
    EXPECT_EQ(engineEvents[0].name, "Tutorial Complete");
    const json payload = json::parse(Events("attribution")[0].parameters);
    EXPECT_EQ(payload["counter"], "battery level");
    EXPECT_EQ(payload["type"], "30");
    // The float 0.05f has to print in short form, not with the digits of its nearest binary value,
    // such as 0.0500000007.
    EXPECT_EQ(payload["type_2"], "0.05");
    EXPECT_EQ(payload["game_mode"], "60");
    EXPECT_EQ(payload["game_mode_2"], "0.8");
    EXPECT_EQ(payload["ad_type"], "0.00");  // no frame-rate measurement yet: 0, not a division by zero
}

}  // namespace
}  // namespace StandardModule
