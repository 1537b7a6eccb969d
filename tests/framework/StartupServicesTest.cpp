#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "framework/ManagerAccess.h"
#include "framework/RemoteValues.h"
#include "framework/TrustedClock.h"
#include "support/BackendProcess.h"

namespace {

using StandardModule::ManagerAccess;
using StandardModule::TrustedClock;
using startuptest::StartupRun;

// Start-up leaves the app services their manager: the trusted clock set at TimeServer, the manager
// registered for the analytics, and remote success seen by them.
TEST(StartupServices, TimeServerSetsTheTrustedClockAndTheManagerServesTheAnalytics) {
    TrustedClock::Reset();
    testsupport::BackendProcess backend(R"({"LogEventsToMonitoring": false})");
    StartupRun run(backend.url("/config"));
    ASSERT_TRUE(run.RunToMain(5));
    EXPECT_EQ(TrustedClock::TimeUpdateStatus(), TrustedClock::State::Success);
    EXPECT_NO_THROW(TrustedClock::GameStartedTime());
    ASSERT_EQ(ManagerAccess::Current(), static_cast<ManagerAccess*>(run.manager));
    EXPECT_TRUE(ManagerAccess::Current()->RemoteConfigSucceeded());
    EXPECT_TRUE(ManagerAccess::Current()->DependencyCheckCompleted());
    EXPECT_FALSE(StandardModule::RemoteValues::Bool("LogEventsToMonitoring", true));
    EXPECT_EQ(run.manager->RateChecker.version, run.manager->CurrentVersion);
    TrustedClock::Reset();
}

}  // namespace
