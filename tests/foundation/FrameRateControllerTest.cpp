#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "foundation/FrameRateController.h"

using namespace engine;
using StandardModule::FrameRateController;

namespace {

struct Governor : ::testing::Test {
    HeadlessHost host;
    FrameRateController* controller = nullptr;
    int thresholdTold = 0;
    int listener = FrameRateController::onPowersaveThresholdReached().AddListener([this] { ++thresholdTold; });

    ~Governor() override { FrameRateController::onPowersaveThresholdReached().RemoveListener(listener); }

    FrameRateController* Make() {
        controller = GameObject::Create("FrameRate")->AddComponent<FrameRateController>();
        return controller;
    }
    // Frames of a machine that manages `fps` frames a second.
    void Run(int frames, double fps) {
        host.SetFrameSeconds(1.0 / fps);
        host.Step(frames);
    }
};

TEST_F(Governor, SwitchesPowerSavingOnAtTheFifteenthSlowMeasurementAndTellsOnce) {
    Make()->allowAutoSave = true;
    Run(15 * 60, 40);  // the first measurement's window is half filled, and fast: 14 slow ones
    EXPECT_EQ(controller->timesBelowTargetFramerate, 14);
    EXPECT_FALSE(FrameRateController::PowerSavingEnabled());
    EXPECT_EQ(FrameLoop::targetFrameRate(), 60);
    Run(60, 40);
    EXPECT_TRUE(FrameRateController::PowerSavingEnabled());
    EXPECT_EQ(thresholdTold, 1);
    Run(2, 40);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 30);
    Run(20 * 60, 20);  // still slow at the lower cap: counted on, told no more
    EXPECT_EQ(thresholdTold, 1);
    EXPECT_GT(FrameRateController::CurrentFrameRate(), 20);  // the mean of the recent 40 and 20 fps windows
    EXPECT_LT(FrameRateController::CurrentFrameRate(), 40);
}

TEST_F(Governor, KeepsNoCountWhileALowerCapIsInForceOrWithoutTheSwitch) {
    Make()->allowAutoSave = true;
    Run(4 * 60, 40);
    ASSERT_EQ(controller->timesBelowTargetFramerate, 3);
    FrameRateController::SetTempPowersave(true, 15);
    Run(5 * 60, 10);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 15);
    EXPECT_EQ(controller->timesBelowTargetFramerate, 3);  // nothing judged under the temporary cap
    FrameRateController::SetTempPowersave(false, 15);
    controller->allowAutoSave = false;
    Run(20 * 60, 40);
    EXPECT_FALSE(FrameRateController::PowerSavingEnabled());
    EXPECT_EQ(controller->timesBelowTargetFramerate, 0);  // forgotten after the cooldown's 25 s
}

TEST_F(Governor, IdleCapFollowsTrackedActionsAndPlayerInput) {
    Make()->allowSleepMode = true;
    Run(1, 60);
    EXPECT_EQ(controller->GetCurrentFpsTarget(), 60);
    host.Advance(5);
    EXPECT_EQ(controller->GetCurrentFpsTarget(), 15);  // five seconds without anything done since start-up
    const float t = static_cast<float>(Time::realtimeSinceStartup());
    FrameRateController::TrackedAction(3);
    FrameRateController::TrackedAction(1);  // an earlier end does not shorten it
    EXPECT_FLOAT_EQ(controller->lastTrackedAction, t + 3);
    host.Advance(7.9);
    EXPECT_EQ(controller->GetCurrentFpsTarget(), 60);
    host.Advance(0.1);
    EXPECT_EQ(controller->GetCurrentFpsTarget(), 15);
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 15);

    EventSystem::current().PointerMove(EventSystem::kMousePointer, {10, 10});  // as a platform does in a frame
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 15);  // the move came between frames, the next one takes it
    FrameLoop::AddPerFrameHook(FramePhase::Input, [] {
        EventSystem::current().PointerMove(EventSystem::kMousePointer, {20, 20});
    });
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 60);
}

TEST_F(Governor, BackgroundWindowGetsTheTemporaryCap) {
    Make()->tempPowersaveFps = 12;
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 60);
    Application::SetFocused(false);
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 12);
    Application::SetFocused(true);
    host.Pause(true);  // minimised
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 12);
    host.Pause(false);
    Run(1, 60);
    EXPECT_EQ(FrameLoop::targetFrameRate(), 60);
}

TEST_F(Governor, AnEmptySampleHasFrameRateZero) {
    EXPECT_EQ(FrameRateController::CurrentFrameRate(), 0);  // no instance
    Make();
    Run(59, 60);
    EXPECT_EQ(FrameRateController::CurrentFrameRate(), 0);  // no 60-frame average yet
    Run(1, 60);
    EXPECT_GT(FrameRateController::CurrentFrameRate(), 60);  // a half-filled first window reads fast
    Run(60, 60);
    EXPECT_GT(FrameRateController::CurrentFrameRate(), 60);
    Run(60 * 60, 60);
    EXPECT_NEAR(FrameRateController::CurrentFrameRate(), 60, 0.5);
}

TEST_F(Governor, ASecondControllerDisablesItselfAndSettingsComeFromTheFile) {
    const auto file = host.dataPath() / "frame_rate.json";
    std::ofstream(file) << R"({"allowAutoSave": true, "sleepFpsCap": 24, "powersaveFpsCap": "fast"})";
    Make();
    EXPECT_TRUE(controller->LoadSettings(file));
    EXPECT_TRUE(controller->allowAutoSave);
    EXPECT_EQ(controller->sleepFpsCap, 24);
    EXPECT_EQ(controller->powersaveFpsCap, 30);  // mistyped: kept, with a warning
    EXPECT_TRUE(host.HasLog("[FrameRateController] Ignoring \"powersaveFpsCap\""));
    FrameRateController* second = GameObject::Create("Second")->AddComponent<FrameRateController>();
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(FrameRateController::Instance(), controller);
    EXPECT_TRUE(FrameRateController().LoadSettings(FrameRateController::SettingsFile()));  // the game's own
}

// On the real clock, a game that waits for events between frames is not a slow one: only the frames' own
// time is measured, so a single slow measurement would switch power saving on and none does.
struct Seen {
    int64_t frames = 0;
    bool powerSaving = true;
    int slowCount = -1;
};

Routine WakeOften(FrameRateController* controller, Seen* seen) {
    for (int i = 0; i < 35; ++i) co_await WaitForSecondsRealtime{0.08};  // two frames a wake: >60 frames
    *seen = {Time::frameCount(), FrameRateController::PowerSavingEnabled(), controller->timesBelowTargetFramerate};
    Application::Quit();
}

TEST(GovernorIdle, IdleWaitsAreNoSlowFrames) {
    HeadlessHost host(HeadlessHost::Options{.manualClock = false});
    auto* controller = GameObject::Create("FrameRate")->AddComponent<FrameRateController>();
    controller->allowAutoSave = true;
    controller->countBeforeActivation = 1;
    Seen seen;
    controller->StartRoutine(WakeOften(controller, &seen));
    FrameLoop::Run();
    EXPECT_GE(seen.frames, 60);
    EXPECT_LT(seen.frames, 120);  // it did idle
    EXPECT_FALSE(seen.powerSaving);
    EXPECT_EQ(seen.slowCount, 0);
}

}  // namespace
