/*
 * Runs a time refresh against fake local servers and checks which time the clock ends up trusting.
 * A test builds a TimeRefresh from stage hooks and address lists for the daytime, NTP and HTTP
 * sources, and Run steps frames until the fetching flag drops. Results are read back from
 * TrustedClock, the host's log and PlayerPrefs. TrustedClock and the MoskTime timeouts are static
 * state, so the fixture resets or restores them around a test.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "LoopbackTimeServers.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/MoskTime.h"
#include "framework/TimeRefresh.h"

namespace StandardModule {
namespace {

using namespace std::chrono_literals;
using services::UtcTicks;
using State = TrustedClock::State;
using testsupport::Behaviour;

struct Owner : engine::Component {};

// A scene with an owner for the routine, a stage flag and short client waits.
class TimeRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrustedClock::Reset();
        // Kept before they are overwritten, since the short waits would otherwise leak into later
        // tests of the same process.
        saved = Utils::MoskTime::timeouts();
        Utils::MoskTime::SetTimeouts({150ms, 150ms, 150ms, 150ms, 150ms, 500ms});
        host.Boot("Test",
                  [this](engine::Scene&) { owner = engine::GameObject::Create("Manager")->AddComponent<Owner>(); });
    }
    void TearDown() override {
        Utils::MoskTime::SetTimeouts(saved);
        TrustedClock::Reset();
    }
    TimeRefresh::StageHooks Stage() {
        // Leaving the stage clears the flag and sets moved, so a test can tell whether the hook
        // ran at all. Both lambdas hold this, so the refresh must not outlive the fixture.
        return {[this] { return inTimeServer; }, [this] { inTimeServer = false, moved = true; }};
    }
    // Frames until the routine ends (the clients run on threads of their own, in real time).
    std::chrono::milliseconds Run(TimeRefresh& refresh) {
        const auto start = std::chrono::steady_clock::now();
        owner->StartRoutine(refresh.SetGameStartedTime());
        // The flag is tested before the first Step, so it has to be up by the time StartRoutine
        // returns. The 10 s cap lets a routine that never ends fail the expectations instead of
        // hanging the test.
        while (refresh.FetchingNewGameStartTime && std::chrono::steady_clock::now() - start < 10s) {
            host.Step();
            std::this_thread::sleep_for(1ms);
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    Utils::MoskTime::Timeouts saved;
    engine::HeadlessHost host;
    Owner* owner = nullptr;
    bool inTimeServer = false;
    bool moved = false;
};

TEST_F(TimeRefreshTest, EverySourceFailingFallsBackToTheDeviceClockInBoundedTime) {
    testsupport::SntpServer stall(Behaviour::Stall);
    inTimeServer = true;
    TimeRefresh refresh(Stage(), {{testsupport::RefusingAddress(SOCK_STREAM)}, {stall.address()}, {}});
    const auto took = Run(refresh);
    EXPECT_FALSE(refresh.FetchingNewGameStartTime);
    // Refused at once, one stalled NTP server (150 + 150 ms), no HTTP address.
    EXPECT_LT(took, 1500ms);
    EXPECT_TRUE(host.HasLog("Failed to get time from any known source."));
    EXPECT_TRUE(host.HasLog("NIST task encountered some error. Proceeding to next task."));
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), State::Fail);
    EXPECT_TRUE(moved);
    EXPECT_LT(std::chrono::abs(TrustedClock::GetUtcNow() - UtcTicks::DeviceNow()), 1s);
}

TEST_F(TimeRefreshTest, TheFirstSourceThatAnswersSetsTheTrustedTime) {
    testsupport::DaytimeServer garbage(Behaviour::Garbage);
    testsupport::SntpServer good(Behaviour::Answer);
    inTimeServer = true;
    TimeRefresh refresh(Stage(), {{garbage.address()}, {good.address()}, {}});
    Run(refresh);
    EXPECT_TRUE(host.HasLog("NTP completed successfully!"));
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), State::Success);
    EXPECT_TRUE(moved);
    const auto expected = *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 15) + 616ms;
    EXPECT_LT(std::chrono::abs(TrustedClock::GetUtcNow() - expected), 1s);
    // The gap is server minus device, hence negative. 300 days are 25,920,000 s, so this holds on
    // a machine whose date is later than November 2022.
    EXPECT_LT(TrustedClock::SecondsGapBetweenUTCandServer(), -60.0 * 60 * 24 * 300);  // the server is years behind
}

TEST_F(TimeRefreshTest, ARefreshAfterTheConnectionDialogMakesTheClockTrustedAgain) {
    testsupport::DaytimeServer good(Behaviour::Answer);
    TimeRefresh::StartOnDeviceClock();
    // Pending undoes the Success that starting on the device clock left, so the Success checked
    // below must come from the refresh.
    TrustedClock::SetTimeUpdateStatus(State::Pending);  // what QuitGame does
    TimeRefresh refresh(Stage(), {{good.address()}, {}, {}});
    Run(refresh);
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), State::Success);
    EXPECT_FALSE(moved);  // not in stage TimeServer: no stage change
    EXPECT_LT(std::chrono::abs(TrustedClock::GetUtcNow() - *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 16)), 1s);
}

// A future answer is refused and the next source tried; the time trusted is kept for the next runs, where
// it raises the bound of what is believed.
TEST_F(TimeRefreshTest, AFutureAnswerIsRefusedAndTheTrustedTimeIsKept) {
    testsupport::DaytimeServer future(Behaviour::Answer, "\n59606 99-01-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n");
    testsupport::SntpServer good(Behaviour::Answer);
    TimeRefresh refresh(Stage(), {{future.address()}, {good.address()}, {}});
    Run(refresh);
    EXPECT_TRUE(host.HasLog("is more than a day ahead of the device clock"));
    EXPECT_TRUE(host.HasLog("NTP completed successfully!"));
    const auto trusted = *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 15) + 616ms;
    EXPECT_EQ(engine::PlayerPrefs::GetString(TimeRefresh::KEY_LAST_TRUSTED_TIME),
              std::to_string(UtcTicks::FromTimePoint(trusted)));

    // A later run that trusted 2099 before believes it again.
    engine::PlayerPrefs::SetString(TimeRefresh::KEY_LAST_TRUSTED_TIME,
                                   std::to_string(UtcTicks::FromTimePoint(*UtcTicks::FromCivil(2099, 1, 27, 0, 0, 0))));
    // The stored midnight is 13 h 9 min 16 s before the server's answer. No other source is
    // listed, so the clock can reach 2099 only if that answer is accepted.
    TimeRefresh again(Stage(), {{future.address()}, {}, {}});
    Run(again);
    EXPECT_LT(std::chrono::abs(TrustedClock::GetUtcNow() - *UtcTicks::FromCivil(2099, 1, 27, 13, 9, 16)), 1s);
    // The fixture does not clear this value itself, and 2099 would go on raising the bound for
    // later tests.
    Utils::MoskTime::SetLastTrustedTime(std::nullopt);
}

TEST_F(TimeRefreshTest, OnlyOneRefreshRunsAtATime) {
    testsupport::DaytimeServer stall(Behaviour::Stall);
    TimeRefresh refresh(Stage(), {{stall.address()}, {}, {}});
    owner->StartRoutine(refresh.SetGameStartedTime());
    host.Step();
    EXPECT_TRUE(refresh.FetchingNewGameStartTime);
    // A second start while the first is still fetching; Run below makes a third. A single failure
    // line in the log shows that the extra routines did not go through the sources themselves.
    owner->StartRoutine(refresh.SetGameStartedTime());
    Run(refresh);
    EXPECT_EQ(host.CountLogs("TimeCheck"), 0);  // breadcrumbs go to the diagnostics trail, not the log
    EXPECT_EQ(host.CountLogs("Failed to get time from any known source."), 1);
}

TEST(TimeServerStage, StartsOnTheDeviceClock) {
    TrustedClock::Reset();
    TimeRefresh::StartOnDeviceClock();
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), State::Success);
    // No server time was read, so the gap is exactly zero while the status is already Success.
    EXPECT_EQ(TrustedClock::SecondsGapBetweenUTCandServer(), 0);
    EXPECT_LT(std::chrono::abs(TrustedClock::GameStartedTime() - UtcTicks::DeviceNow()), 1s);
    TrustedClock::Reset();
}

}  // namespace
}  // namespace StandardModule
