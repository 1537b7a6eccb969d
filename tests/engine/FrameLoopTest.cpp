#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "Recorder.h"
#include "engine/animation/Tween.h"
#include "engine/base/JobSystem.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/core/Timer.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;
using enginetest::Recorder;
using ::testing::ElementsAre;

namespace {

class CountingPlatform : public IPlatform {
public:
    std::vector<std::string>* journal;
    explicit CountingPlatform(std::vector<std::string>* j) : journal(j) {}
    void PollInput() override { journal->push_back("input"); }
    void Render() override { journal->push_back("render"); }
    void Present() override { journal->push_back("present"); }
};

class Frames : public ::testing::Test {
protected:
    // Declared before host so that it is destroyed after it, since components in the host hold a
    // pointer to it.
    std::vector<std::string> journal;
    HeadlessHost host;
};

TEST_F(Frames, PhasesRunInOrder) {
    CountingPlatform platform(&journal);
    host.SetPlatform(&platform);
    GameObject::Create("a")->AddComponent<Recorder>(&journal);
    // Each hook copies its name into a string of its own, as the loop variables are gone by the
    // time it runs.
    for (auto [phase, name] : {std::pair{FramePhase::Input, "hook:input"},
                               {FramePhase::Update, "hook:update"},
                               {FramePhase::LateUpdate, "hook:late"},
                               {FramePhase::EndOfFrame, "hook:end"},
                               {FramePhase::Render, "hook:render"}})
        FrameLoop::AddPerFrameHook(phase, [this, n = std::string(name)] { journal.push_back(n); });
    FrameLoop::RunAtEndOfFrame([this] { journal.push_back("once"); });
    // Drops anything noted during set-up, leaving the journal with the calls of a single frame.
    journal.clear();
    host.Step();
    EXPECT_THAT(journal, ElementsAre("input", "hook:input", "a.Start", "a.Update", "hook:update", "a.LateUpdate",
                                     "hook:late", "once", "hook:end", "hook:render", "render", "present"));
    journal.clear();
    // The hooks stay for this second frame, but a RunAtEndOfFrame callback is used up after one
    // run.
    host.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "once"), 0);
}

TEST_F(Frames, HookMayRemoveItself) {
    int runs = 0, id = 0;
    id = FrameLoop::AddPerFrameHook(FramePhase::Update, [&] {
        ++runs;
        FrameLoop::RemovePerFrameHook(id);
    });
    host.Step(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(Frames, TimeAdvancesByClockAndScale) {
    host.SetFrameSeconds(0.25);
    // Four frames of 0.25 s make 1.0. At scale 0.5 two more add 0.25 to game time and 0.5 to
    // unscaled time, giving 1.25 and 1.5. These values are exact in binary, so plain equality
    // works.
    host.Step(4);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_EQ(Time::time(), 1.0);
    EXPECT_EQ(Time::deltaTime(), 0.25);
    Time::SetTimeScale(0.5);
    host.Step(2);
    EXPECT_EQ(Time::time(), 1.25);
    EXPECT_EQ(Time::unscaledTime(), 1.5);
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.5);
    EXPECT_TRUE(host.HasLog("[Time] Ignoring time scale"));
    // A long stall is capped for game time only.
    Time::SetTimeScale(1);
    Time::SetMaximumDeltaTime(0.1);
    // The 10 s stall and the next 0.25 s step land in one frame: 10.25 s unscaled, while game time
    // moves by the 0.1 s cap.
    host.Advance(10);
    host.Step();
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.1);
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), 10.25);
}

class QuitAfter : public Component {
public:
    explicit QuitAfter(bool* quitSeen, bool bySignal) : quitSeen_(quitSeen), bySignal_(bySignal) {}

protected:
    void Update() override {
        FrameDemand::RequestFrame();  // counts frames, so it needs every one
        if (++frames_ != 3) return;
        if (bySignal_) std::raise(SIGTERM);
        else Application::Quit();
    }
    void OnApplicationQuit() override { *quitSeen_ = true; }

private:
    bool* quitSeen_;
    bool bySignal_;
    int frames_ = 0;
};

TEST(FrameLoopRun, RunsOnTheRealClockUntilQuitOrTerminationSignal) {
    for (bool bySignal : {false, true}) {
        bool quitSeen = false;
        HeadlessHost host(HeadlessHost::Options{.manualClock = false});
        ObjectRef<QuitAfter> ref = GameObject::Create("q")->AddComponent<QuitAfter>(&quitSeen, bySignal);
        // 200 frames a second means 5 ms each, so the two gaps between three frames take about 10
        // ms; the check below allows a little less.
        FrameLoop::SetTargetFrameRate(200);
        FrameLoop::Run();
        EXPECT_TRUE(quitSeen);
        EXPECT_FALSE(ref);                               // Shutdown unloaded everything
        EXPECT_GT(Time::realtimeSinceStartup(), 0.009);  // three paced frames take at least ~10 ms
        EXPECT_TRUE(host.HasLog("[Application] Lexigrid"));
    }
}

TEST_F(Frames, LogFileInDataFolderKeepsPreviousRun) {
    Debug::Log("[Test] first run");
    // Opening the log again stands for a second start: the current file becomes the previous one
    // and a new file begins.
    Application::OpenLogFile();
    Debug::Log("[Test] second run");
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The log is still open here, so the match also needs each line to reach the file without
    // waiting for a close.
    EXPECT_EQ(read(host.dataPath() / "lexigrid.log"), "info: [Test] second run\n");
    EXPECT_EQ(read(host.dataPath() / "lexigrid-prev.log"), "info: [Test] first run\n");
}

// Counts frames and draws; a window that can be hidden (nothing is then drawn).
class IdleWindow : public IPlatform {
public:
    bool showing = true;
    int frames = 0, renders = 0;
    void PollInput() override { ++frames; }
    void Render() override { ++renders; }
    bool IsShowing() const override { return showing; }
};

// Something moving on screen: what a tween drives.
class Slider : public Component, public TweenTarget {
public:
    TweenValue position{0, 0, 0};
    bool GetTweenValue(TweenProperty, TweenValue& v) const override {
        v = position;
        return true;
    }
    void SetTweenValue(TweenProperty, const TweenValue& v) override { position = v; }
};

Routine NoteWhenDone(JobHandle job, double* at) {
    co_await job;
    *at = Time::realtimeSinceStartup();
}

// A scene whose timer, tween and background job come due while the loop waits for events, on the real
// clock: each fires on time (never early, at most a loaded machine's moment late), and the loop draws
// frames only while the tween moves, none at all for it while the window is hidden.
TEST(FrameLoopIdle, WakesForATimerATweenAndAJobAndStepsNoFramesBetween) {
    constexpr double kLate = 0.1;
    for (bool showing : {true, false}) {
        SCOPED_TRACE(showing ? "window shown" : "window hidden");
        HeadlessHost host(HeadlessHost::Options{.manualClock = false});
        IdleWindow window;
        window.showing = showing;
        host.SetPlatform(&window);
        double timerAt = -1, tweenAt = -1, jobAt = -1;
        Slider* slider = GameObject::Create("slider")->AddComponent<Slider>();
        Timer::Schedule(slider, 0.3, [&] { timerAt = Time::realtimeSinceStartup(); });
        Timer::Schedule(slider, 1.0, [] { Application::Quit(); });
        Tween::PositionY(slider, TweenStyle::Linear, 0, 1, 150, true, TweenLoop::None,
                         [&](GameObject*) { tweenAt = Time::realtimeSinceStartup(); });
        JobHandle job = JobSystem::Schedule([] { std::this_thread::sleep_for(std::chrono::milliseconds(450)); });
        slider->StartRoutine(NoteWhenDone(job, &jobAt));
        FrameLoop::Run();

        EXPECT_GE(timerAt, 0.3);
        EXPECT_LT(timerAt, 0.3 + kLate);
        EXPECT_GE(tweenAt, 0.15);
        EXPECT_LT(tweenAt, 0.15 + kLate);
        EXPECT_GE(jobAt, 0.45);
        EXPECT_LT(jobAt, 0.45 + kLate);
        // A second at 60 frames a second would be 60 frames: here the tween's ~9, a few for each wake.
        EXPECT_LT(window.frames, 30);
        if (showing) EXPECT_GE(window.renders, 8);
        else EXPECT_EQ(window.renders, 0);
    }
}

// The deadlines an idle loop wakes for, on the manual clock: a routine's game-time wait at the present time
// scale (none while time stands still), and redraws only while something is shown.
TEST(FrameLoopIdle, NextFrameDueFollowsTheWaitsOfRoutines) {
    HeadlessHost host;
    Slider* owner = GameObject::Create("owner")->AddComponent<Slider>();
    host.Step(2);
    EXPECT_EQ(FrameDemand::NextFrameDue(true), std::nullopt);  // nothing due: only an event wakes it
    Timer::Schedule(owner, 2.0, [] {});                        // its routine starts waiting at once
    const int64_t deadline = Time::timeNanoseconds() + Time::ToNanoseconds(2.0);
    host.Step();
    const int64_t now = Time::unscaledTimeNanoseconds(), left = deadline - Time::timeNanoseconds();
    EXPECT_EQ(FrameDemand::NextFrameDue(true), now + left);
    Time::SetTimeScale(0.5);
    EXPECT_EQ(FrameDemand::NextFrameDue(true), now + 2 * left);
    Time::SetTimeScale(0);
    EXPECT_EQ(FrameDemand::NextFrameDue(true), std::nullopt);
    Time::SetTimeScale(1);

    FrameDemand::RequestRedraw();
    EXPECT_EQ(FrameDemand::NextFrameDue(false), now + left);  // hidden: nothing to redraw
    EXPECT_EQ(FrameDemand::NextFrameDue(true), now);
}

}  // namespace
