// The advertising policy over the simulated network, as the player meets it: ads load in later frames,
// full-screen panels hold the game until their countdown has run out, the reward comes once, and a
// network that never fills never holds anything up.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "ads/GameAdManager.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/EventStore.h"
#include "support/BackendProcess.h"

namespace {

using lexigrid::GameAdManager;
using services::AdFormat;
using StandardModule::AdSettings;

// Each test first fills in settings and the network's rates, then calls Start, because there is no
// SetUp here: the exclusion list and the choice of network must be in place before the SDK is
// started. The four counters are raised by the callbacks Start installs, so a test can tell a
// reward from a dismissal or a failed display.
struct AdFlowFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    engine::HeadlessHost host;
    GameAdManager* ads = nullptr;
    AdSettings settings;
    std::shared_ptr<services::EventStore> events;
    std::filesystem::path eventFile;
    int rewards = 0, rewardedCoins = 0, displayFailures = 0, dismissed = 0;

    // The event store is installed before the scene boots, so it is there from the manager's first
    // moment. Sources, device, network and callbacks are set on the made component before
    // StartAdSdk, which works from them.
    void Start(services::AdNetworkSettings network, const std::string& model = "Linux x86_64") {
        eventFile = host.dataPath() / "ad_events.sqlite";
        events = std::make_shared<services::EventStore>(eventFile);
        services::EventStore::SetInstance(events);
        engine::EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Main",
                  [&](engine::Scene&) { ads = engine::GameObject::Create("ads")->AddComponent<GameAdManager>(); });
        // Returns the fixture's settings as they are when asked, so what a test wrote before Start
        // is what the manager sees.
        ads->settingsSource = [this] { return settings; };
        ads->unlockedLevel = [] { return 50; };
        ads->device.model = model;
        ads->units.deviceExclusion.excludedDevices = {"oldphone"};
        ads->network = std::make_shared<services::SimulatedAdNetwork>(network, 7);
        ads->OnRewardedVideoRewardGivenCallback = [this](int coins) {
            ++rewards;
            rewardedCoins += coins;
        };
        ads->OnRewardedAdFailedToDisplayCallback = [this] { ++displayFailures; };
        ads->OnRewardedVideoDismissedCallback = [this] { ++dismissed; };
        ads->StartAdSdk();
    }
    // The event store and the time scale are static and would outlive the test. A test that stops
    // while a full-screen ad is up leaves the scale at 0, and the next one would start with its
    // game halted.
    void TearDown() override {
        host.SetPlatform(nullptr);
        services::EventStore::SetInstance(nullptr);
        engine::Time::SetTimeScale(1);
    }
    // Equal bounds make every simulated load worth exactly 0.01, which the revenue sums below
    // count on.
    static services::AdNetworkSettings AlwaysFills() {
        services::AdNetworkSettings n;
        n.fillRate = 1;
        n.failureRate = 0;
        n.revenueMin = n.revenueMax = 0.01;
        return n;
    }
    // The object of that name, in the full-screen ad when one is up (the banner may lie beneath it).
    engine::GameObject* Find(const std::string& name) const {
        engine::GameObject* found = nullptr;
        for (auto* rt : engine::FindObjectsOfType<engine::RectTransform>()) {
            engine::GameObject* o = rt->gameObject();
            // Objects that are inactive, themselves or through a parent, do not count, so a null
            // result means nothing of that name is showing.
            if (o->name() != name || !o->activeInHierarchy()) continue;
            // The walk starts at the object itself, so looking for "ad_fullscreen" finds the panel
            // as well as its children. Without a match under it the last one seen is returned.
            for (auto* up = o; up; up = up->parent())
                if (up->name() == "ad_fullscreen") return o;
            found = o;
        }
        return found;
    }
    // Presses and releases at the middle of the object's rectangle, which must be on screen.
    // NextFrame keeps press and release in different frames; the host then steps until the queued
    // frames are used up, ten at most, and once more so that what the tap caused has happened
    // before the test looks.
    void Tap(const std::string& name) {
        auto* rt = Find(name)->GetComponent<engine::RectTransform>();
        const auto c = rt->LocalToCanvas().TransformPoint(rt->rect().center());
        platform.PointerDown(c);
        platform.NextFrame();
        platform.PointerUp(c);
        host.StepUntil([&] { return platform.pendingFrames() == 0; }, 10);
        host.Step();
    }
    // The engine copies of an event (one per send).
    int Sent(const std::string& name, const std::string& part = "") {
        // The count is read back from the file, so events still waiting to be written must go out
        // first.
        events->Flush();
        int n = 0;
        for (const auto& e : services::EventStore::Read(eventFile, 0, name))
            if (e.receiver == "engine" && e.parameters.find(part) != std::string::npos) ++n;
        return n;
    }
    // Pictures for a person to look at: LEXIGRID_AD_SHOTS=DIR writes one PNG per panel.
    void MaybeShoot(const std::string& name) {
        const char* dir = std::getenv("LEXIGRID_AD_SHOTS");
        if (!dir) return;
        platform.RenderNow();
        platform.SaveScreenshot(std::filesystem::path(dir) / ("ad_" + name + ".png"));
    }
};

// Follows one ad from load to dismissal: closing is refused after one second, the reward arrives
// while the panel is still up, and the close tap then restores the game's time without paying
// again.
TEST_F(AdFlowFixture, RewardedVideoGrantsItsRewardOnceWhenWatchedToTheEnd) {
    Start(AlwaysFills());
    EXPECT_FALSE(ads->IsRewardedLoaded());  // loads take their time; nothing waited for them
    host.RunFor(2);
    ASSERT_TRUE(ads->isAdSDKInitialized);
    ASSERT_TRUE(ads->IsRewardedLoaded());
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    ASSERT_NE(Find("ad_banner"), nullptr);
    EXPECT_EQ(ads->BannerRoom(), (std::pair{0.0f, 150.0f}));
    MaybeShoot("banner");

    ads->showLoadedRewarded(25);
    ASSERT_NE(Find("ad_fullscreen"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0);  // the game waits behind the ad
    EXPECT_EQ(Sent("Ad View", "rewarded"), 1);
    host.RunFor(1);
    MaybeShoot("rewarded");
    // Twenty seconds is past the 14 second interval, so pacing would let this interstitial through
    // and the ad already up is what holds it back.
    ads->showLastInterstitialTime = GameAdManager::Clock::now() - std::chrono::seconds(20);
    ads->showLoadedInterstitials(0);  // never a second full-screen ad over the first
    EXPECT_EQ(engine::FindObjectsOfType<StandardModule::AdPanel>().size(), 2u);  // the rewarded one and the banner
    Tap("ad_close");                                                             // too early: the countdown still runs
    EXPECT_NE(Find("ad_fullscreen"), nullptr);
    EXPECT_EQ(rewards, 0);

    // With the second run above this makes 16 seconds of watching. The reward is checked before
    // the close tap, since it belongs to the end of the countdown and not to the dismissal.
    host.RunFor(15);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardedCoins, 25);
    Tap("ad_close");
    EXPECT_EQ(Find("ad_fullscreen"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(dismissed, 1);
    // Time for the load started on dismissal to be answered; the reward count is looked at again
    // to show that nothing later pays twice.
    host.RunFor(2);
    EXPECT_TRUE(ads->IsRewardedLoaded());  // the next one was asked for on dismissal
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(displayFailures, 0);
}

TEST_F(AdFlowFixture, InterstitialShowsWhenPacingAllowsAndLoadsTheNextOnDismissal) {
    Start(AlwaysFills());
    host.RunFor(2);
    ads->showLoadedInterstitials(0);  // 14 s since the manager was made have not passed
    EXPECT_EQ(Find("ad_fullscreen"), nullptr);
    ads->showLastInterstitialTime = GameAdManager::Clock::now() - std::chrono::seconds(20);
    ads->showLoadedInterstitials(0);
    ASSERT_NE(Find("ad_fullscreen"), nullptr);
    EXPECT_EQ(Sent("Ad View", "interstitial"), 1);
    MaybeShoot("interstitial");
    Tap("ad_body");
    Tap("ad_body");
    EXPECT_EQ(Sent("AdClick"), 1);  // once per unit a run
    // Just over five seconds, enough for the interstitial's countdown, after which the close
    // button works.
    host.RunFor(5.1);
    Tap("ad_close");
    EXPECT_EQ(Find("ad_fullscreen"), nullptr);
    // The time was set 20 seconds back above, so under a second means that showing the ad moved
    // it. The manager's clock is the real one while RunFor advances the test's own time, so the
    // 5.1 seconds run here hardly count.
    EXPECT_LT(GameAdManager::Clock::now() - ads->showLastInterstitialTime, std::chrono::seconds(1));
    host.RunFor(2);
    EXPECT_TRUE(ads->IsInterstitialLoaded());
}

// Each wait is the retry delay plus 1.6 seconds for the answer. The delay doubles from 2 to 4
// seconds and then stays there: the third failure would give 8, but the ceiling of 4 holds.
TEST_F(AdFlowFixture, ANetworkThatNeverFillsHoldsNothingUpAndIsAskedAgainLaterAndLater) {
    auto never = AlwaysFills();
    never.fillRate = 0;
    Start(never);
    host.RunFor(1.6);  // the first answers: no fill
    EXPECT_TRUE(host.HasLog("rewarded load failed 1 times in a row; loading again in 2.0"));
    host.RunFor(2 + 1.6);
    EXPECT_TRUE(host.HasLog("rewarded load failed 2 times in a row; loading again in 4.0"));
    host.RunFor(4 + 1.6);
    EXPECT_TRUE(host.HasLog("rewarded load failed 3 times in a row; loading again in 4.0"));

    // With nothing loaded, the rewarded request answers through the display-failure callback so
    // that its caller can go on, while the interstitial request just does nothing. That is why two
    // requests leave one failure.
    ads->showLoadedRewarded(10);
    ads->showLastInterstitialTime = GameAdManager::Clock::now() - std::chrono::seconds(20);
    ads->showLoadedInterstitials(0);
    EXPECT_EQ(Find("ad_fullscreen"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(displayFailures, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Sent("Ad View"), 0);
    EXPECT_EQ(ads->BannerRoom(), (std::pair{0.0f, 150.0f}));  // kept for the banner to come: the board stays put
    // Hiding the banner gives up the room that was kept while it failed to load.
    ads->HideBanner(true);
    EXPECT_EQ(ads->BannerRoom(), (std::pair{0.0f, 0.0f}));
}

TEST_F(AdFlowFixture, AnExcludedDeviceReportsInitialisedAndLoadsNothing) {
    // Must come before Start, where the device is judged. The entry "linux" matches the model
    // "Linux x86_64", so an entry may be a part of the name and case does not matter.
    settings.additionalExcludedDevices = {"linux"};
    Start(AlwaysFills());
    // No frame has run yet: an excluded device counts as initialised at once, so code that waits
    // for the SDK goes on.
    EXPECT_TRUE(ads->isAdSDKInitialized);
    EXPECT_TRUE(host.HasLog("Is our device [model:Linux x86_64, ram:"));
    EXPECT_TRUE(host.HasLog("] excluded? True"));
    host.RunFor(3);
    EXPECT_FALSE(ads->IsRewardedLoaded());
    EXPECT_EQ(ads->Mediation(), nullptr);
    EXPECT_EQ(ads->BannerRoom(), (std::pair{0.0f, 0.0f}));
    // The later questions about loaded ads and banner room do not judge the device again.
    EXPECT_EQ(host.CountLogs("excluded?"), 1);
}

TEST_F(AdFlowFixture, WithTheAlternativeNetworkNoNetworkAdLoads) {
    settings.adNetwork = 1;
    // The simulated network would fill every request, but with this setting it is not brought up
    // and Mediation() stays null.
    Start(AlwaysFills());
    host.RunFor(3);
    EXPECT_EQ(ads->Mediation(), nullptr);
    EXPECT_FALSE(ads->IsInterstitialLoaded());
}

TEST_F(AdFlowFixture, HouseAdsFillTheFirstSessionsFirstMinutes) {
    settings.moskAdsVariant = 1;
    // No frame is run before the checks below: house ads need no load, so the banner and the
    // rewarded ad are there as soon as Start returns.
    Start(AlwaysFills());
    EXPECT_TRUE(ads->_firstSession);
    EXPECT_EQ(host.CountLogs("Turning on a Mosk Ad at location 1"), 1);
    ASSERT_NE(Find("ad_banner"), nullptr);
    MaybeShoot("house_banner");
    EXPECT_TRUE(ads->IsRewardedLoaded());  // the house ad stands in
    ads->showLoadedRewarded(5);
    ASSERT_NE(Find("ad_fullscreen"), nullptr);
    host.RunFor(16);
    Tap("ad_close");
    EXPECT_EQ(rewards, 1);
    // The default of 1 differs from the expected 0, so the check passes only if the count was
    // really stored. The rewarded house ad used up the same allowance the interstitial draws on,
    // hence the refusal that follows.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("moskinterstitialsleft", 1), 0);
    EXPECT_FALSE(ads->DisplayMoskInterstitial());  // one house full-screen ad, never a second
}

TEST_F(AdFlowFixture, BannerImpressionsAreReportedPerTenAndBadRevenueIsIgnored) {
    Start(AlwaysFills());
    host.RunFor(2);
    auto* listener = ads->Mediation()->Listener();
    // The listener is called as the network would call it. The real load and these nine make ten,
    // which sends one event with the sum 0.01 + 9 * 0.5 = 4.51 and sets the stored count back to
    // 0.
    for (int i = 0; i < 9; ++i) listener->OnAdLoaded(AdFormat::Banner, "b", 0.5, "net");  // 1 + 9 loads
    EXPECT_EQ(Sent("Ad View", "\"banner\""), 1);
    EXPECT_EQ(Sent("Ad View", "4.510"), 1);  // 0.01 of the real load and nine of 0.5
    EXPECT_EQ(engine::PlayerPrefs::GetInt(StandardModule::MediationAdEventListener::KEY_BANNER_IMPRESSIONS, -1), 0);

    const float total = engine::PlayerPrefs::GetFloat(StandardModule::MediationAdEventListener::KEY_TOTAL_REVENUE, 0);
    // A revenue that is not a number is reported as 0.000 and left out of the stored total. Added
    // in, it would turn the total into NaN for good, as every later sum would be NaN too.
    listener->OnAdDisplayed(AdFormat::Interstitial, "i", std::numeric_limits<double>::quiet_NaN(), "net");
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(StandardModule::MediationAdEventListener::KEY_TOTAL_REVENUE, 0), total);
    EXPECT_EQ(Sent("Ad View", "0.000"), 1);
    EXPECT_TRUE(std::isfinite(total));
}

TEST_F(AdFlowFixture, RevenueOfEarlierRunsGoesToTheAttributionOnceTheSdkIsUp) {
    // Written before Start, so the manager finds it as what an earlier run left behind.
    engine::PlayerPrefs::SetFloat(StandardModule::MediationAdEventListener::KEY_TOTAL_REVENUE, 0.5f);
    Start(AlwaysFills());
    host.Step();  // initialised, and the loads asked for
    events->Flush();
    const auto sent = services::EventStore::Read(eventFile, 0, std::string("adRev"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, "attribution");
    EXPECT_NE(sent[0].parameters.find("0.500"), std::string::npos) << sent[0].parameters;
    // The total is cleared once handed over, or the next start would send it again. The default of
    // 1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(StandardModule::MediationAdEventListener::KEY_TOTAL_REVENUE, 1), 0);
}

TEST_F(AdFlowFixture, TheLocalBackendServesAdsAndCanBeToldToFail) {
    testsupport::BackendProcess backend;
    ASSERT_TRUE(backend.running());
    auto served = AlwaysFills();
    served.serverUrl = backend.url();
    // Set before Start so that the first rewarded request meets it. It holds for one request on
    // that path alone: interstitials are served, and the rewarded retry is too.
    backend.Fault({{"path", "/ads/rewarded"}, {"status", 500}, {"count", 1}});
    Start(served);
    // The server answers on the clock, while frames run on the test's: a millisecond's sleep a frame.
    const auto until = [&](const std::function<bool()>& condition) {
        // At a millisecond or more a frame, 3000 frames give the server at least three seconds of
        // real time before the wait gives up.
        return host.StepUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return condition();
            },
            3000);
    };
    ASSERT_TRUE(until([&] { return ads->IsInterstitialLoaded(); }));
    // The log is joined and printed only when the check fails, as the streamed part is not
    // evaluated otherwise.
    EXPECT_TRUE(host.HasLog("Failed to load rewarded sim-rewarded-main: server")) << [&] {
        std::string all;
        for (const auto& l : host.logs()) all += l.text + "\n";
        return all;
    }();
    ASSERT_TRUE(until([&] { return ads->IsRewardedLoaded(); }));  // the retry was served
    EXPECT_GE(backend.CountRequests("/ads/rewarded"), 2);
}

}  // namespace
