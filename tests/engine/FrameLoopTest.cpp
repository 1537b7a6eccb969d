/*
 * Drives the frame loop and checks the order of its phases, its clock, its ways to stop and its
 * log files. Most tests step a headless host by hand, so frame times are exact, and note calls in
 * a journal shared by platform, components and hooks. The Run test uses the real clock instead and
 * lets a component end the loop from inside. Hooks and components keep pointers or references into
 * the test, so what they point to must live as long as they can be called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "Recorder.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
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
        // Comparing for equality makes the request go out once, even if further updates follow.
        if (++frames_ != 3) return;
        // By default SIGTERM ends the process, so this case passes only if a handler turns the
        // signal into an orderly quit.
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

}  // namespace
