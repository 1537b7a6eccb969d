/*
 * Checks the two stages an interstitial request passes, the game's own rules and then the
 * framework's switch and pacing, and after them the delay before a failed load is tried again. The
 * fixture never starts the ad SDK, so no ad is ever loaded and a request's outcome shows in the
 * log and in showLastInterstitialTime. Tests therefore set that time into the past and look
 * whether the request moved it to now.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/GameAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"

using namespace std::chrono_literals;
using lexigrid::GameAdManager;
using StandardModule::AdSettings;

namespace {

struct AdFixture : ::testing::Test {
    engine::HeadlessHost host;
    GameAdManager* ads = nullptr;
    AdSettings settings;

    void SetUp() override {
        host.Boot("Main",
                  [this](engine::Scene&) { ads = engine::GameObject::Create("ads")->AddComponent<GameAdManager>(); });
        // Read afresh at each call, so a test can change the settings between requests to the same
        // manager.
        ads->settingsSource = [this] { return settings; };
    }
    // Long enough ago that pacing lets the next interstitial through.
    void PacingAllows() { ads->showLastInterstitialTime = GameAdManager::Clock::now() - 1h; }
    // The framework's pacing ran and took the slot: the last-shown time moved to now.
    bool ReachedFramework() const { return GameAdManager::Clock::now() - ads->showLastInterstitialTime < 1min; }
};

TEST_F(AdFixture, GameRulesDecideWhetherTheFrameworkIsAsked) {
    struct Row {
        const char* name;
        bool skip;
        int32_t level;
        int32_t showAdsLevel;
        bool onAppPause, showAdOnAppPause;
        const char* log;  // null: none of the game's refusals
        bool reached;
    };
    // The unlocked level must be above showAdsLevel: 10 against 10 is refused, 11 passes. A resume
    // with its setting off is turned down without a log line, so that row has neither a message
    // nor a reached framework. A pending skip wins over the other rules.
    const std::vector<Row> rows = {
        {"skipped once after a rewarded video", true, 50, 10, false, false,
         "Skipping interstitial this one time because the user opted to watch a rewarded ad", false},
        {"at showAdsLevel", false, 10, 10, false, false,
         "Not showing interstitial because unlocked level 10 is less than showAdsLevel 10", false},
        {"below showAdsLevel", false, 3, 10, false, false,
         "Not showing interstitial because unlocked level 3 is less than showAdsLevel 10", false},
        {"above showAdsLevel", false, 11, 10, false, false, nullptr, true},
        {"remote showAdsLevel", false, 11, 20, false, false,
         "Not showing interstitial because unlocked level 11 is less than showAdsLevel 20", false},
        {"app resume switched off", false, 50, 10, true, false, nullptr, false},
        {"app resume switched on", false, 50, 10, true, true, nullptr, true},
        {"app resume still skips once", true, 50, 10, true, true,
         "Skipping interstitial this one time because the user opted to watch a rewarded ad", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.ClearLogs();
        // Back to the defaults, or a row would inherit what the one before it set.
        settings = AdSettings{};
        settings.showAdsLevel = row.showAdsLevel;
        settings.showAdOnAppPause = row.showAdOnAppPause;
        ads->skipInterstitial = row.skip;
        ads->unlockedLevel = [&] { return row.level; };
        // Needed for every row: one that gets through moves the time to now, and pacing would then
        // refuse the next.
        PacingAllows();
        if (row.onAppPause) ads->showLoadedInterstitialsOnAppPause(0);
        else ads->showLoadedInterstitials(0);
        if (row.log) {
            EXPECT_EQ(host.CountLogs(row.log), 1);
        }
        // Counts the common start of the level refusals, so a row that expects none also fails on
        // a refusal with other numbers.
        EXPECT_EQ(host.CountLogs("Not showing interstitial because"), row.log && !row.skip ? 1 : 0);
        EXPECT_EQ(ReachedFramework(), row.reached);
        EXPECT_FALSE(ads->skipInterstitial);  // a skip is used up, never carried on
        EXPECT_FALSE(ads->IsInterstitialLoaded());
    }
}

// The interval is 14 seconds: right after the start all 14 remain, and 10 seconds after the last
// ad 4 remain.
TEST_F(AdFixture, FrameworkPacesInterstitialsAndRespectsTheSwitch) {
    ads->unlockedLevel = [] { return 50; };
    // The first request after start waits for the interval since the manager was made.
    ads->showLoadedInterstitials(0);
    EXPECT_EQ(host.CountLogs("Not showing interstitial ad, need to wait 14 more seconds"), 1);

    ads->showLastInterstitialTime = GameAdManager::Clock::now() - 10s;
    const auto before = ads->showLastInterstitialTime;
    ads->showLoadedInterstitials(0);
    EXPECT_EQ(host.CountLogs("Not showing interstitial ad, need to wait 4 more seconds"), 1);
    // A refused request must leave the time alone; if it restarted the interval, frequent requests
    // would put the next ad off without end.
    EXPECT_EQ(ads->showLastInterstitialTime, before);

    settings.showAds = false;
    // With the interval long past, the switch is the one reason left to refuse.
    PacingAllows();
    ads->showLoadedInterstitials(0);
    EXPECT_EQ(host.CountLogs("Not showing interstitial ad, advertising is switched off"), 1);
    EXPECT_FALSE(ReachedFramework());
}

TEST(AdRetryDelay, GrowsWithTheFailuresInARowUpToTheCeiling) {
    using StandardModule::MediationAdEventListener;
    struct Row {
        int32_t logic, maxDelay;
        std::vector<double> delays;  // after 1, 2, 3, 4 failures
    };
    // Logic 0 doubles from 2 up to the ceiling. Logic 1 adds ten seconds per failure and passes a
    // positive ceiling, 40 over 4. Logic 2 adds ten too but stops at the ceiling, so 30 becomes
    // 25.
    const std::vector<Row> rows = {
        {0, 4, {2, 4, 4, 4}},      {0, 100, {2, 4, 8, 16}}, {1, 4, {10, 20, 30, 40}},
        {2, 25, {10, 20, 25, 25}}, {0, 0, {1, 1, 1, 1}},  // a ceiling of zero or less still waits a second
        {2, -5, {1, 1, 1, 1}},
    };
    for (const Row& row : rows)
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(MediationAdEventListener::GetRetryDelay(n, row.logic, row.maxDelay), row.delays[n - 1])
                << "logic " << row.logic << ", max " << row.maxDelay << ", failures " << n;
    // The ceiling of 1000 is out of reach here, so the 64 comes from the limit on the exponent.
    EXPECT_EQ(MediationAdEventListener::GetRetryDelay(9, 0, 1000), 64);  // 2^min(6, n)
}

}  // namespace
