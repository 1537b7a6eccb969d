/*
 * Follows three ways out of the framework: an achievement event into the local store, monitoring
 * posts to a backend process, and log lines relayed to a crash reporter. Much of the work ends
 * later on the main thread, so the tests start it, pump it by hand with RunPending or host.Step,
 * and then look at the result. The config document, the crash reporter and the log relay are
 * shared by the whole process, so the fixtures undo their changes in TearDown.
 */
#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "engine/base/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/AnalyticsInstance.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/MoskDebug.h"
#include "framework/MoskNetworkUtils.h"
#include "services/CrashReporter.h"
#include "support/BackendProcess.h"

namespace StandardModule {
namespace {

using nlohmann::json;

class AchievementTest : public AnalyticsFixture {};

// Five sends end in two events: the one without an id stores nothing, the next two share an id and
// store one, the fourth has that same id again, and the fifth brings a new id and a second event.
TEST_F(AchievementTest, SentOncePerAppInstanceId) {
    AnalyticsInstance& instance = *AnalyticsInstance::Instance();
    // The instance is shared, so an id left by earlier code is cleared to begin in the state
    // before any answer.
    instance.analyticsId.clear();
    instance.SendAchievementEvent();  // no id yet: nothing
    EXPECT_TRUE(Events("engine").empty());

    instance.GetAnalyticsInstanceIdAsync();
    Utils::MainThreadDispatcher::RunPending();  // the answer continues on the main thread
    ASSERT_EQ(instance.analyticsId.size(), 32u);
    const std::string id = instance.analyticsId;
    instance.SendAchievementEvent();
    instance.SendAchievementEvent();
    auto sent = Events("engine");
    // An ASSERT, because the lines below index sent[0], which an empty result does not have.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Achievement");
    EXPECT_EQ(json::parse(sent[0].parameters)["counter"], "app_launch");
    EXPECT_EQ(json::parse(sent[0].parameters)["type"], id);

    instance.GetAnalyticsInstanceIdAsync();  // the same id comes back
    Utils::MainThreadDispatcher::RunPending();
    EXPECT_EQ(instance.analyticsId, id);
    instance.SendAchievementEvent();
    instance.analyticsId = "another-install";
    instance.SendAchievementEvent();
    EXPECT_EQ(Events("engine").size(), 2u);
}

// Posts against the local backend, with the routines run by a headless frame loop.
class MonitoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(backend.running());
        // Kept whole and edited as a copy, so TearDown brings back the full document and not just
        // the URL changed here.
        saved = engine::AppConfig::Document();
        json config = saved;
        config["services"]["monitoringBaseUrl"] = backend.url();
        engine::AppConfig::Override(config);
        host.Boot("Test", [](engine::Scene&) {});
    }
    void TearDown() override { engine::AppConfig::Override(saved); }
    // Steps frames until no post is in flight, for at most 8 s, so that a post that never ends
    // fails the checks after it and does not hang the run. The 1 ms sleep gives the network time
    // between frames.
    void RunUntilIdle() {
        const auto start = std::chrono::steady_clock::now();
        while (MoskNetworkUtils::InFlight() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Declared first and so destroyed last: the host that runs the posts is gone before the
    // backend they talk to.
    testsupport::BackendProcess backend;
    json saved;
    engine::HeadlessHost host;
};

TEST_F(MonitoringTest, EventsAndAlertsArePostedWithTheirBodies) {
    MoskNetworkUtils::YeetEventToMonitoringDb("Level Complete");
    MoskNetworkUtils::YeetMessageToAlertsChannel("Error parsing EventSendProbabilityJson");
    RunUntilIdle();
    json requests = backend.Requests();
    // Must hold before the swap below, which indexes both requests.
    ASSERT_EQ(requests.size(), 2u);
    // The two posts run at once, so either may reach the backend first.
    if (requests[0]["path"] != "/api/trackEvent") std::swap(requests[0], requests[1]);
    const auto event = json::parse(requests[0]["body"].get<std::string>());
    EXPECT_EQ(requests[0]["path"], "/api/trackEvent");
    EXPECT_EQ(event["data"]["event"], "Level Complete");
    EXPECT_EQ(event["data"]["os"], "Android");
    EXPECT_EQ(event["data"]["version"], engine::Application::version());
    EXPECT_EQ(requests[1]["path"], "/api/alert");
    EXPECT_EQ(json::parse(requests[1]["body"].get<std::string>())["data"]["message"],
              "Error parsing EventSendProbabilityJson");
    EXPECT_TRUE(host.HasLog("alert succeeded? True"));
    // The body's members are in the backend's order.
    EXPECT_EQ(MoskNetworkUtils::EventBody("x").find("{\"data\":{\"game\":"), 0u);
}

// Three failures that must stay distinguishable in the log: a 503 status, a body of 100000 bytes
// against the cap of 65536, and a connection that is refused. The first two faults carry a count
// of 1, one for the single post that follows each.
TEST_F(MonitoringTest, ErrorStatusIsLoggedWithItsCodeAndRefusedConnectionsFail) {
    backend.Fault({{"path", "/api/trackEvent"}, {"status", 503}, {"count", 1}});
    MoskNetworkUtils::YeetEventToMonitoringDb("Search");
    RunUntilIdle();
    EXPECT_TRUE(host.HasLog("answered HTTP 503"));
    // An answer over the cap is said to be one, not a plain status.
    backend.Fault({{"path", "/api/trackEvent"}, {"bodyBytes", 100000}, {"count", 1}});
    MoskNetworkUtils::YeetEventToMonitoringDb("Search");
    RunUntilIdle();
    EXPECT_TRUE(host.HasLog("/api/trackEvent: answer larger than 65536 bytes (HTTP 200), not read."));
    EXPECT_FALSE(host.HasLog("answered HTTP 200"));
    EXPECT_FALSE(host.HasLog("Could not log event Search"));  // an answer is not a connection failure

    json config = engine::AppConfig::Document();
    // Counts on nothing listening on loopback port 1, so the connection is refused and the "could
    // not log" line is due this time.
    config["services"]["monitoringBaseUrl"] = "http://127.0.0.1:1";
    engine::AppConfig::Override(config);
    MoskNetworkUtils::YeetEventToMonitoringDb("Search");
    RunUntilIdle();
    EXPECT_TRUE(host.HasLog("Could not log event Search to monitoring db."));
}

// The 300 ms delay keeps the accepted posts open while the loop asks for three more than the cap.
// Those three are turned down on the spot with two log lines each, and the backend sees exactly
// kMaxInFlight requests.
TEST_F(MonitoringTest, PostsInFlightAreCapped) {
    backend.Fault({{"path", "/api/trackEvent"}, {"delayMs", 300}});
    for (int i = 0; i < MoskNetworkUtils::kMaxInFlight + 3; ++i) MoskNetworkUtils::YeetEventToMonitoringDb("View");
    // Checked before the first Step: the call itself counts its post as in flight, so the cap
    // works even when many calls come within one frame.
    EXPECT_EQ(MoskNetworkUtils::InFlight(), MoskNetworkUtils::kMaxInFlight);
    EXPECT_EQ(host.CountLogs("posts already in flight"), 3);
    EXPECT_EQ(host.CountLogs("Could not log event View"), 3);
    RunUntilIdle();
    EXPECT_EQ(MoskNetworkUtils::InFlight(), 0);
    EXPECT_EQ(backend.CountRequests("/api/trackEvent"), MoskNetworkUtils::kMaxInFlight);
}

// Crash-reporter log lines as the relay writes them; optionally logging from inside, as a failing
// reporter would.
struct LineReporter : services::CrashReporter {
    // Guards lines, which Log appends to and Count reads.
    std::mutex mutex;
    std::vector<std::string> lines;
    bool logInside = false;
    void SetCustomKey(std::string_view, std::string_view) override {}
    void RecordNonFatal(std::string_view, std::string_view) override {}
    void Log(std::string_view line) override {
        {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        }
        // Logged after the lock's scope has closed. Should this error come back into Log on the
        // same thread, a std::mutex still held would deadlock.
        if (logInside) engine::Debug::LogError("[LineReporter] could not keep a line");
    }
    // Compares whole lines, so the expected text needs the relay's prefix and its trailing
    // newline.
    size_t Count(const std::string& text) {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
    }
};

class MoskDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Register, so the first line the relay passes on already finds this reporter.
        services::CrashReporter::SetInstance(reporter);
        engine::Debug::SetEcho(false);
        MoskDebug::Register();
    }
    void TearDown() override {
        // The order matters: Unregister stops new lines, RunPending then empties those already
        // queued while this reporter is still set, and only after that is it taken away.
        MoskDebug::Unregister();
        Utils::MainThreadDispatcher::RunPending();
        services::CrashReporter::SetInstance(nullptr);
        engine::Debug::SetEcho(true);
    }
    std::shared_ptr<LineReporter> reporter = std::make_shared<LineReporter>();
};

// Warnings get [W], errors [E] and plain lines no prefix. With logInside on, the reporter logs an
// error for each line it receives, so relaying that error as well would make the two call each
// other without end.
TEST_F(MoskDebugTest, RelaysByTypeAndNeverReentersItself) {
    engine::Debug::Log("[Test] plain");
    engine::Debug::LogWarning("[Test] careful");
    reporter->logInside = true;
    engine::Debug::LogError("[Test] broken");
    EXPECT_EQ(reporter->Count("[Test] plain\n"), 1u);
    EXPECT_EQ(reporter->Count("[W] [Test] careful\n"), 1u);
    EXPECT_EQ(reporter->Count("[E] [Test] broken\n"), 1u);
    EXPECT_EQ(reporter->Count("[E] [LineReporter] could not keep a line\n"), 0u);  // logged inside the relay
}

TEST_F(MoskDebugTest, OtherThreadsAreQueuedToTheMainThreadBounded) {
    // The difference is checked at the end, so drops counted before this test do not matter.
    const int dropped = MoskDebug::droppedCount();
    std::thread([] {
        for (int i = 0; i < MoskDebug::kMaxQueued + 50; ++i) engine::Debug::Log("[Worker] line " + std::to_string(i));
    }).join();
    EXPECT_EQ(reporter->Count("[Worker] line 0\n"), 0u);  // not yet: waits for the main thread
    Utils::MainThreadDispatcher::RunPending();
    EXPECT_EQ(reporter->Count("[Worker] line 0\n"), 1u);
    EXPECT_EQ(MoskDebug::droppedCount() - dropped, 50);
    // The same text as the line just relayed on the main thread is not relayed twice.
    engine::Debug::Log("[Test] once");
    // Reports the same text a second time, now through the threaded entry point. The drain must
    // leave its count at 1.
    MoskDebug::LogReceivedThreaded("[Test] once", "", engine::LogType::Log);
    Utils::MainThreadDispatcher::RunPending();
    EXPECT_EQ(reporter->Count("[Test] once\n"), 1u);
}

}  // namespace
}  // namespace StandardModule
