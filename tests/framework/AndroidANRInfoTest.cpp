/*
 * Drives the shared AndroidANRInfo instance and checks the state it gathers and the JSON report it
 * builds from that state. Each test feeds events, pause changes or start-up times into the
 * instance, then reads the queues directly or parses the text from GetReport. The fixture wipes
 * the gathered state first, because the same instance serves every test and leftovers would change
 * the expected strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "framework/AndroidANRInfo.h"

namespace {

using StandardModule::AndroidANRInfo;

class AndroidANRInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        info = AndroidANRInfo::Instance();
        info->stateEventQueue.clear();
        info->playerStatEventQueue.clear();
        info->isApplicationPause = info->isApplicationPausePS = false;
        info->applicationPauseTime.clear();
        // Both times go back to the unset mark, so a test that records only one of them sees a
        // known value in the other.
        info->appStartUpTime = info->appEndStartUpTime = AndroidANRInfo::kUnsetTime;
    }
    AndroidANRInfo* info = nullptr;
};

TEST_F(AndroidANRInfoTest, SevenBreadcrumbsKeepTheLastFiveOldestFirst) {
    // Seven names go in and five stay: Stage1 and Stage2 are dropped, so index i holds stage i +
    // 3.
    for (int i = 1; i <= 7; ++i) info->NewStateEvent("Stage" + std::to_string(i));
    ASSERT_EQ(info->stateEventQueue.size(), 5u);
    // The time follows the name with no separator, as in "Stage313:09:16" for Stage3. Capturing
    // exactly one digit keeps the stage number apart from the hour.
    const std::regex withTime("Stage([0-9])[0-9]{2}:[0-9]{2}:[0-9]{2}");
    for (int i = 0; i < 5; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(info->stateEventQueue[i], m, withTime)) << info->stateEventQueue[i];
        EXPECT_EQ(m[1], std::to_string(i + 3));
    }
    // Player events carry no time, so the joined text can be compared exactly. Six go in, e1 falls
    // out, and each remaining name is followed by a dash.
    for (int i = 1; i <= 6; ++i) info->NewPlayerStatEvent("e" + std::to_string(i));
    EXPECT_EQ(AndroidANRInfo::GetEventQueue(info->playerStatEventQueue), "e2-e3-e4-e5-e6-");
}

TEST_F(AndroidANRInfoTest, ReportHasItsFieldsInOrder) {
    info->NewPlayerStatEvent("Level Up");
    info->NewPlayerStatEvent("View");
    info->NewStateEvent("GameManagerInit");
    info->RecordPauseState(true);
    EXPECT_FALSE(info->applicationPauseTime.empty());
    // Resuming clears the pause time and isApplicationPause but leaves isApplicationPausePS true,
    // as the report below shows.
    info->RecordPauseState(false);
    info->StartAppStartUp();
    // The end is set by hand rather than by the clock, so the 2500 ms difference must print as
    // exactly "2.5".
    info->appEndStartUpTime = info->appStartUpTime + std::chrono::milliseconds(2500);

    std::string text = info->GetReport();
    // The ordered type keeps keys as they stand in the text; the plain json type would sort them
    // and hide their order.
    auto report = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [key, value] : report.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"sceneName", "isApplicationPause", "isApplicationPausePS",
                                              "applicationPauseTime", "anrTimeTicks", "playerStatEventQueueString",
                                              "stateEventQueueString", "currentFrameRate", "appTotalStartupTime"}));
    EXPECT_EQ(report["playerStatEventQueueString"], "Level Up-View-");
    EXPECT_EQ(report["stateEventQueueString"], info->stateEventQueue.front() + "-");
    EXPECT_EQ(report["isApplicationPause"], false);
    EXPECT_EQ(report["isApplicationPausePS"], true);
    EXPECT_EQ(report["applicationPauseTime"], "");
    EXPECT_EQ(report["appTotalStartupTime"], "2.5");
    EXPECT_TRUE(report["currentFrameRate"].is_number());
    EXPECT_TRUE(std::regex_match(report["anrTimeTicks"].get<std::string>(), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

TEST_F(AndroidANRInfoTest, StartupNeverEndedComesOutNegative) {
    // Only the start is recorded, so the end is still unset and the difference is negative. Year 1
    // to 2022 is about 6.4e10 seconds, which is past the limit tested below.
    info->StartAppStartUp();
    auto report = nlohmann::json::parse(info->GetReport());
    double seconds = std::stod(report["appTotalStartupTime"].get<std::string>());
    EXPECT_LT(seconds, -6.0e10);  // from year 1 to now
}

TEST_F(AndroidANRInfoTest, AReportThatCannotBeMadeIsEmptyAndReported) {
    engine::Debug::SetEcho(false);
    std::vector<std::string> errors;
    int id = engine::Debug::AddListener([&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    info->NewPlayerStatEvent("bad \xFF name");  // not UTF-8: JSON cannot carry it
    EXPECT_EQ(info->GetReport(), "");
    // The listener holds a reference to the local errors vector, so it has to go before the test
    // returns.
    engine::Debug::RemoveListener(id);
    engine::Debug::SetEcho(true);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(errors[0].rfind("Exception in getReport for AndroidANRInfo", 0), 0u) << errors[0];
}

}  // namespace
