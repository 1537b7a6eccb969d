/*
 * Checks how TrustedClock answers for now: the device clock until a trusted time has been set and
 * its status is Success, then that time plus what the monotonic clock has counted since. Advancing
 * days and the debug shift are added on top. The fixture replaces both clocks with its own fields,
 * so time stands still unless a test moves it. TrustedClock is static, so it is reset before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/MoskTime.h"
#include "framework/TrustedClock.h"

namespace StandardModule {
namespace {

using services::UtcTicks;
using State = TrustedClock::State;

// A monotonic clock and a device clock that only the test moves.
class TrustedClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrustedClock::Reset();
        // The lambdas read fields of the fixture, so neither clock may be asked once the fixture
        // is gone.
        TrustedClock::SetMonotonicClock([this] { return monotonicNs; });
        TrustedClock::SetDeviceClock([this] { return device; });
    }
    void TearDown() override { TrustedClock::Reset(); }

    int64_t monotonicNs = 5'000'000'000;
    UtcTicks::TimePoint device = *UtcTicks::FromCivil(2024, 6, 1, 12, 0, 0);
    const UtcTicks::TimePoint trusted = *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 16);
};

TEST_F(TrustedClockTest, DeviceClockUntilATrustedTimeIsSuccessful) {
    EXPECT_EQ(Utils::MoskTime::GetUtcNow(), device);
    EXPECT_THROW(TrustedClock::GameStartedTime(), std::logic_error);
    TrustedClock::SetGameStartedTime(trusted);
    EXPECT_EQ(Utils::MoskTime::GetUtcNow(), device);  // status still Pending
    TrustedClock::SetTimeUpdateStatus(State::Success);
    EXPECT_EQ(Utils::MoskTime::GetUtcNow(), trusted);
    EXPECT_EQ(TrustedClock::GameStartedTime(), trusted);
}

TEST_F(TrustedClockTest, TrustedTimeMovesWithTheMonotonicClockNotTheDeviceClock) {
    monotonicNs = 3'600'000'000'000;  // the app has run an hour before the time was read
    TrustedClock::SetGameStartedTime(trusted);
    TrustedClock::SetTimeUpdateStatus(State::Success);
    EXPECT_EQ(TrustedClock::GetUtcNow(), trusted);  // not an hour ahead

    device += std::chrono::days(365);                   // the player moves the device clock
    monotonicNs += 3LL * 86'400 * 1'000'000'000 + 250;  // three days and 250 ns pass, sleep included
    // UtcTicks counts in steps of 100 ns, so 250 ns make 2 whole ticks and the remaining 50 ns are
    // dropped.
    EXPECT_EQ(TrustedClock::GetUtcNow(), trusted + std::chrono::days(3) + UtcTicks::Duration(2));
    EXPECT_EQ(Utils::MoskTime::GetUtcNowTicks(), 637788857560000000 + 3 * UtcTicks::kPerDay + 2);
}

TEST_F(TrustedClockTest, AdvancingDaysShiftsBothKindsOfNow) {
    TrustedClock::SetAdvancingDays(-2);
    EXPECT_EQ(TrustedClock::GetUtcNow(), device - std::chrono::days(2));
    TrustedClock::SetGameStartedTime(trusted);
    TrustedClock::SetTimeUpdateStatus(State::Success);
    EXPECT_EQ(TrustedClock::GetUtcNow(), trusted - std::chrono::days(2));
    // The new value replaces the old shift: after -2, setting 5 gives trusted plus 5 days, not
    // plus 3.
    TrustedClock::SetAdvancingDays(5);
    EXPECT_EQ(TrustedClock::GetUtcNow(), trusted + std::chrono::days(5));
}

TEST_F(TrustedClockTest, ATestersShiftAddsToAdvancingDays) {
    TrustedClock::SetGameStartedTime(trusted);
    TrustedClock::SetTimeUpdateStatus(State::Success);
    TrustedClock::SetAdvancingDays(1);
    // One day forward and 36 hours back: 24 - 36 = -12 hours.
    TrustedClock::SetDebugShiftSeconds(-36 * 3600);
    EXPECT_EQ(TrustedClock::GetUtcNow(), trusted - std::chrono::hours(12));
    TrustedClock::Reset();
    EXPECT_EQ(TrustedClock::debugShiftSeconds(), 0);
}

TEST_F(TrustedClockTest, FailedOrPendingStatusFallsBackToTheDeviceClock) {
    TrustedClock::SetGameStartedTime(trusted);
    TrustedClock::SetTimeUpdateStatus(State::Success);
    // The trusted time is still set; the status alone sends readers back to the device clock and
    // makes GameStartedTime throw.
    TrustedClock::SetTimeUpdateStatus(State::Fail);
    EXPECT_EQ(TrustedClock::GetUtcNow(), device);
    EXPECT_THROW(TrustedClock::GameStartedTime(), std::logic_error);
}

}  // namespace
}  // namespace StandardModule
