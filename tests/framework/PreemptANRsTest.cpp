/*
 * Checks that a hang of the main thread is noticed and reported once when frames run again. The
 * test shortens the timeout, boots a scene with the component, shows that steady frames raise
 * nothing, then sleeps past the timeout and reads the report from the host's log. Quitting the
 * host must stop the supervisor.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/AppConfig.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/AndroidANRInfo.h"
#include "framework/NativeSupervisor.h"
#include "framework/PreemptANRs.h"

namespace {

using engine::GameObject;
using StandardModule::NativeSupervisor;
using StandardModule::PreemptANRs;

// Has to exist before the host boots, so that the supervisor starts with 0.25 s, read back below
// as 250 ms. Setting the same path again returns to the settings file and drops the override.
struct ShortTimeout {
    ShortTimeout() { engine::AppConfig::Override({{"diagnostics", {{"anrTimeoutSeconds", 0.25}}}}); }
    ~ShortTimeout() { engine::AppConfig::SetPath(engine::AppConfig::path()); }
};

// A frame that blocks the main thread past the timeout leads, once frames run again, to one error
// "ANR reported" and one crash-report error carrying the app's trail.
TEST(PreemptANRs, AStalledFrameIsReportedOnceWithTheTrail) {
    ShortTimeout config;
    engine::HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) { GameObject::Create("PreemptANRs")->AddComponent<PreemptANRs>(); });
    EXPECT_TRUE(NativeSupervisor::IsRunning());
    EXPECT_EQ(NativeSupervisor::timeout(), std::chrono::milliseconds(250));
    auto* trail = StandardModule::AndroidANRInfo::Instance();
    trail->playerStatEventQueue.clear();
    trail->NewPlayerStatEvent("level_start");

    // Gaps of about 5 ms stay far below the 250 ms limit, although the loop as a whole lasts some
    // 150 ms.
    for (int i = 0; i < 30; ++i) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(host.CountLogs("ANR reported"), 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(900));  // the main thread hangs
    host.Step(3);
    EXPECT_EQ(host.CountLogs("ANR reported"), 1);
    ASSERT_EQ(host.CountLogs("ANR found: "), 1);
    for (const auto& line : host.logs()) {
        if (line.text.rfind("ANR found: ", 0) != 0) continue;
        // The prefix "ANR found: " is 11 characters long; the JSON starts right after it.
        auto report = nlohmann::json::parse(line.text.substr(11));
        EXPECT_EQ(report["sceneName"], "Main");
        EXPECT_NE(report["playerStatEventQueueString"].get<std::string>().find("level_start-"), std::string::npos);
    }
    host.Step(10);
    EXPECT_EQ(host.CountLogs("ANR reported"), 1);

    host.Quit();
    EXPECT_FALSE(NativeSupervisor::IsRunning());
}

}  // namespace
