/*
 * Covers the dialogs that interrupt play and the rules for showing them: forced update, connection
 * error and rating prompt, with the store links and URL opener they lead to. Dialog tests boot a
 * HeadlessHost, let the code raise PromptPanel::Current(), press a button by index and step the
 * host so that the panel goes away. Settings overrides, the URL opener, TrustedClock and
 * PlayerPrefs are shared by the whole process, so tests restore or wipe what they touch; otherwise
 * the next test would start from leftovers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/base/AppConfig.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/ConnectionCheck.h"
#include "framework/RateScheduler.h"
#include "framework/StoreLinks.h"
#include "framework/StoreReview.h"
#include "framework/VersionCheck.h"
#include "services/PromptPanel.h"
#include "services/UrlOpener.h"

namespace StandardModule {
namespace {

using services::PromptPanel;
using services::UtcTicks;
using State = TrustedClock::State;

// Reports success without opening anything, so a test can check the exact address.
struct RecordingOpener : services::UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

TEST(VersionCheckTest, DecimalComparisons) {
    engine::HeadlessHost host;
    EXPECT_TRUE(VersionCheck::CheckIfNewVersionAvailable("1.0", 1.1));
    // The minimum must be strictly above the running version: 1.0 against "1.0" asks for no
    // update.
    for (double minimum : {0.0, 0.9, 1.0}) EXPECT_FALSE(VersionCheck::CheckIfNewVersionAvailable("1.0", minimum));
    EXPECT_EQ(host.CountLogs("Could not parse update version"), 0);
    // Two points do not make a decimal number. The answer is then false with a log line, so an
    // unreadable version does not force an update.
    EXPECT_FALSE(VersionCheck::CheckIfNewVersionAvailable("1.0.0", 1.1));
    EXPECT_EQ(host.CountLogs("Could not parse update version \"1.0.0\""), 1);
    // Two decimal places keep the order right: 0.10 comes after 0.9.
    EXPECT_TRUE(VersionCheck::CheckIfNewVersionAvailable("0.10", 0.11));
    EXPECT_FALSE(VersionCheck::CheckIfNewVersionAvailable("0.10", 0.09));
}

// Versions are compared as numbers, so exactly two decimals are required. "0.10" reads as 0.1,
// which is above 0.09 and below 0.11, but a one-decimal "0.9" would rank above "0.10".
TEST(VersionCheckTest, TheAppVersionIsOneDecimalNumber) {
    const std::string version = engine::Application::version();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d\d)"))) << version;
    EXPECT_FALSE(VersionCheck::CheckIfNewVersionAvailable(version, std::stod(version)));
}

TEST(VersionCheckTest, UpdateDialogShowsOnceAndItsButtonOpensTheStore) {
    engine::AppConfig::Override({{"app", {{"storePageUrl", "https://lexigrid.example/store/{app}"}}}});
    engine::HeadlessHost host;
    host.Boot("_preload", [](engine::Scene&) {});
    auto opener = std::make_shared<RecordingOpener>();
    services::UrlOpener::SetInstance(opener);
    VersionCheck check;
    check.CheckForForceUpdateLatestGameVersion();
    EXPECT_EQ(PromptPanel::Current(), nullptr);  // no update needed
    check.NeedToUpdateGame = true;
    check.CheckForForceUpdateLatestGameVersion();
    // The second call must not stack another panel: one Press(0) below has to leave Current()
    // null.
    check.CheckForForceUpdateLatestGameVersion();
    PromptPanel* panel = PromptPanel::Current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), "Update required");
    EXPECT_EQ(panel->message().rfind("Please visit the store!\nUpdate help: ", 0), 0u);
    // The game stands still while the dialog is up; answering it has to bring the time scale back
    // to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    panel->Press(0);
    host.Step();
    EXPECT_EQ(PromptPanel::Current(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(check.askedToUpdate);
    ASSERT_EQ(opener->opened.size(), 1u);
    // The {app} part of the configured address is replaced by the application's identifier.
    EXPECT_EQ(opener->opened[0], "https://lexigrid.example/store/" + engine::Application::identifier());
    services::UrlOpener::SetInstance(nullptr);
    engine::AppConfig::SetPath(engine::AppConfig::path());  // back to the settings file
}

TEST(StoreLinksTest, StoreByInstallerPackage) {
    EXPECT_EQ(StoreLinks::GetStoreName("com.amazon.venezia"), "Amazon Appstore");
    // An installer that is not recognised, or an empty one, counts as Google Play, so this lookup
    // always names a store here.
    EXPECT_EQ(StoreLinks::GetStoreName("com.example.sideload"), "Google Play");
    EXPECT_EQ(StoreLinks::GetStoreName(""), "Google Play");
    const std::string id = engine::Application::identifier();
    EXPECT_EQ(StoreLinks::ComputedLink("Huawei", true), "appmarket://details?id=" + id);
    EXPECT_EQ(StoreLinks::ComputedLink("Google Play", true), "market://details?id=" + id);
    engine::HeadlessHost host;
    // A store app's own link opens nothing here: the store is the deployment's web page, if it has one.
    EXPECT_EQ(StoreLinks::GetGameRatingLink(), "");
    engine::AppConfig::Override({{"app", {{"storePageUrl", "https://lexigrid.example/rate?id={app}"}}}});
    const std::string page = "https://lexigrid.example/rate?id=" + engine::Application::identifier();
    EXPECT_EQ(StoreLinks::GetGameRatingLink(), page);
    EXPECT_EQ(StoreLinks::GetUpdateGameLink(""), page);
    engine::AppConfig::SetPath(engine::AppConfig::path());  // back to the settings file
    // With the override gone there is no store page, so the link passed in is used as the
    // fallback, and the log says so.
    EXPECT_EQ(StoreLinks::GetGameRatingLink("https://example.org/rate"), "https://example.org/rate");
    EXPECT_TRUE(host.HasLog("Returning hardcoded https://example.org/rate instead."));
    // Unlike the lookup by installer, an unknown store name gets no default: the link is empty and
    // the name is logged.
    EXPECT_EQ(StoreLinks::ComputedLink("Nowhere", true), "");
    EXPECT_TRUE(host.HasLog("Unknown store name: Nowhere"));
}

TEST(UrlOpenerTest, OnlyWebAndMailAddresses) {
    // The scheme is matched without regard to case.
    for (const char* url : {"https://example.org/a?b=c", "HTTP://example.org", "mailto:help@example.org"})
        EXPECT_TRUE(services::UrlOpener::IsAllowed(url)) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://",
                            "https://a b", "https://a\n--help", "-https://x", ""})
        EXPECT_FALSE(services::UrlOpener::IsAllowed(url)) << url;
}

// The script writes its argument count and then each argument, each followed by "|". The "$(...)"
// and ";" in the address must arrive as plain characters: one argument, unchanged.
TEST(UrlOpenerTest, TheAddressIsOneArgumentNeverAShellWord) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("lexigrid-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener.sh", out = dir / "args";
    { std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n"; }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    services::XdgUrlOpener opener(script.string());
    EXPECT_TRUE(opener.Open("https://example.org/?q=$(touch%20x);echo"));
    // Open does not wait for the script, so the test polls for its output for about a second (200
    // times 5 ms).
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The shell creates the file before printf fills it, so the file can exist while still empty;
    // this pause lets the text arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "1|https://example.org/?q=$(touch%20x);echo|");
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    std::filesystem::remove_all(dir);
}

// The scheduler on a clock the test moves, in a fresh settings store.
class RateSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        TrustedClock::Reset();
        // The clock reads the member at each call, so PassDays moves time without installing a new
        // clock.
        TrustedClock::SetDeviceClock([this] { return now; });
        scheduler.minCount = 3;
        scheduler.version = "0.10";
        scheduler.debug = false;
    }
    // The installed clock captures this fixture and must be gone before the fixture is destroyed.
    void TearDown() override { TrustedClock::Reset(); }
    void PassDays(int days) { now += std::chrono::days(days); }

    UtcTicks::TimePoint now = *UtcTicks::FromCivil(2026, 3, 1, 9, 0, 0);
    RateScheduler scheduler;
};

// Each Check adds one to a stored count and says yes once it reaches minCount: 1 and 2 are below
// 3, the third call is not. The count is kept as text, hence "3".
TEST_F(RateSchedulerTest, ShowRateDialogThreeAcceptsTheThirdCheck) {
    EXPECT_FALSE(scheduler.Check());
    EXPECT_FALSE(scheduler.Check());
    EXPECT_TRUE(scheduler.Check());
    EXPECT_EQ(engine::PlayerPrefs::GetString("rateprompt.count"), "3");
    EXPECT_EQ(engine::PlayerPrefs::GetString("rateprompt.date"), "2026-03-01T09:00:00.0000000Z");
    EXPECT_EQ(engine::PlayerPrefs::GetString("rateprompt.strTicks"), std::to_string(UtcTicks::FromTimePoint(now)));
}

// With minCount 0 only the waiting time decides. Answers 1 to 3 wait two days: no after one day,
// yes after the second. Answer 4 waits seven: no after six days, yes after the seventh. The
// refused Check in between must not prolong the wait.
TEST_F(RateSchedulerTest, AskLaterPostponesTwoDaysThenSevenAfterTheThird) {
    scheduler.minCount = 0;
    for (int answer = 1; answer <= 4; ++answer) {
        scheduler.AskLater();
        const int wait = answer <= 3 ? 2 : 7;
        PassDays(wait - 1);
        EXPECT_FALSE(scheduler.Check()) << "answer " << answer;
        PassDays(1);
        EXPECT_TRUE(scheduler.Check()) << "answer " << answer;
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("maxAskLaters"), 4);
}

TEST_F(RateSchedulerTest, DeclinedRatedAndUnreadableStates) {
    scheduler.minCount = 0;
    scheduler.checkRatingVersion = true;
    scheduler.RegisterUserRated();
    EXPECT_FALSE(scheduler.Check());  // this version was rated
    // The rating is remembered for the version it was given for, so with checkRatingVersion set a
    // new version may ask again.
    scheduler.version = "0.11";
    EXPECT_TRUE(scheduler.Check());
    // This number exceeds the largest 64-bit integer, about 9.2e18. Read as the earliest time, it
    // means that any wait is long over, so a damaged entry does not block the prompt.
    engine::PlayerPrefs::SetString("rateprompt.strTicks", "99999999999999999999");  // out of range: earliest time
    EXPECT_TRUE(scheduler.Check());
    scheduler.DisableRate();
    EXPECT_FALSE(scheduler.Check());
    scheduler.Reset();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("rateprompt.disabled"));
    EXPECT_TRUE(scheduler.Check());
}

// The two states show in separate decimal digits: a failed clock gives 1, a failed configuration
// adds 100, so both give 101. Both pending give 1010, and two successes give 0.
TEST(ConnectionCheckTest, ErrorCodes) {
    using R = RemoteConfigStatus;
    EXPECT_EQ(ConnectionCheck::ErrorCode(R::Failed, State::Fail), 101);
    EXPECT_EQ(ConnectionCheck::ErrorCode(R::Pending, State::Pending), 1010);
    EXPECT_EQ(ConnectionCheck::ErrorCode(R::Success, State::Success), 0);
    EXPECT_EQ(ConnectionCheck::ErrorCode(R::NotInit, State::Fail), 1);
}

TEST(ConnectionCheckTest, DialogOnceThenQuitGameResetsAndRefreshesTheClock) {
    engine::HeadlessHost host;
    host.Boot("_preload", [](engine::Scene&) {});
    TrustedClock::Reset();
    TimeRefresh::StartOnDeviceClock();
    TimeRefresh refresh({}, {});  // no sources: the refresh fails at once
    bool reset = false, retried = false;
    ConnectionCheck check(refresh, {[&] { reset = true; }, [&] { retried = true; }});

    // Offline with everything successful is still a problem (code 0); allowed offline: no dialog.
    EXPECT_TRUE(check.CheckForConnectionIssues({true, RemoteConfigStatus::Success, true}));
    EXPECT_EQ(PromptPanel::Current(), nullptr);
    EXPECT_FALSE(check.CheckForConnectionIssues({false, RemoteConfigStatus::Success, false}));

    EXPECT_TRUE(check.CheckForConnectionIssues({true, RemoteConfigStatus::Success, false}));
    // The open dialog stays as it is, so the message below must still show code 0 and not 7.
    check.DisplayWifiErrorMessage(7);  // one dialog at a time
    PromptPanel* panel = PromptPanel::Current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), "Connection Error");
    EXPECT_EQ(panel->message(), "Please try again! \nError Code: 0");
    panel->Press(0);
    // Pressing the button clears the flag, calls the reset callback and sets the clock to pending
    // at once; the retry callback comes only after the refresh has ended.
    EXPECT_FALSE(check.connectionPopupShowing);
    EXPECT_TRUE(reset);
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), State::Pending);
    // The refresh starts after one second of host time: 0.9 s is too early, and another 0.2 s
    // makes 1.1 s.
    host.RunFor(0.9);
    EXPECT_FALSE(host.HasLog("Failed to get time from any known source."));  // waits a second first
    host.RunFor(0.2);
    // The three source tasks fail on threads of their own, in real time.
    for (int i = 0; i < 2000 && !retried; ++i) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(host.HasLog("Failed to get time from any known source."));
    EXPECT_TRUE(retried);
    TrustedClock::Reset();
}

}  // namespace
}  // namespace StandardModule

namespace StandardModule {
namespace {

TEST(StoreReviewTest, ReviewPanelRecordsTheRatingAndPostponesTwice) {
    engine::HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) {});
    engine::PlayerPrefs::DeleteAll();
    RateScheduler scheduler;
    scheduler.debug = false;
    StoreReview review(scheduler);
    review.ShowRatePopup(nullptr);  // no game panel: the store's prompt
    host.Step();
    ASSERT_TRUE(review.reviewInfo);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("maxAskLaters"), 1);
    // Update uses up the prepared reviewInfo, opens the panel and counts a second postponement.
    review.Update();
    host.Step();
    PromptPanel* panel = PromptPanel::Current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->labels().size(), 6u);
    EXPECT_FALSE(review.reviewInfo);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("maxAskLaters"), 2);
    panel->Press(5);  // five stars
    host.Step(2);
    EXPECT_TRUE(host.HasLog("[StoreReview] Rated 5 of 5."));
    EXPECT_EQ(PromptPanel::Current(), nullptr);

    bool gamePanel = false;
    StoreReview::SetRatingPanel([&](engine::GameObject*) {
        gamePanel = true;
        return nullptr;
    });
    review.ShowRatePopup(engine::GameObject::Create("Canvas"));
    EXPECT_TRUE(gamePanel);
    // The callback refers to the local gamePanel, so it must be removed before the test returns.
    StoreReview::SetRatingPanel(nullptr);
}

}  // namespace
}  // namespace StandardModule
