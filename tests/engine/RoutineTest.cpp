/*
 * Drives coroutines frame by frame through a headless host and checks when they resume, what stops
 * them and where their exceptions go. A test starts routines on a component, advances the host
 * with Step, then compares the journal or a counter with what those frames should have produced.
 * Tests that depend on a deadline set the frame length, so the deadline falls on a known step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Recorder.h"
#include "engine/base/JobSystem.h"
#include "engine/base/Time.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Timer.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;
using enginetest::Recorder;
using ::testing::ElementsAre;

namespace {

class Owner : public Component {};

// Sets a flag when the coroutine frame holding it is freed.
struct FrameGuard {
    // Points outside the coroutine frame, so the flag can still be read once the frame is gone.
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

class Routines : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // before the host: teardown hooks still write to it
    HeadlessHost host;
    // Initialised after host, since members are built in declaration order and the object needs a
    // running engine. The pointer is not owned and dangles once a test destroys the game object.
    Owner* owner = GameObject::Create("owner")->AddComponent<Owner>();
};

// Never returns by itself, so it runs until it is stopped. The label is taken by value and lives
// in the coroutine frame; out is only a pointer, and its vector must outlive the routine.
Routine Tick(std::vector<std::string>* out, std::string label, double seconds, bool realtime) {
    for (int i = 0;; ++i) {
        // Each pass makes a new wait, so the delay counts again from the last resume: with 1 s the
        // lines come at 1, 2 and 3 s.
        if (realtime) co_await WaitForSecondsRealtime{seconds};
        else co_await WaitForSeconds{seconds};
        out->push_back(label + std::to_string(i));
    }
}

TEST_F(Routines, GameTimeStopsAtTimeScaleZeroRealTimeDoesNot) {
    owner->StartRoutine(Tick(&journal, "game", 1.0, false));
    owner->StartRoutine(Tick(&journal, "real", 1.0, true));
    host.SetFrameSeconds(0.1);
    host.Step(10);  // ten steps of 0.1 s reach the 1 s deadline exactly
    EXPECT_THAT(journal, ElementsAre("game0", "real0"));
    // Game time stays at 1.0 while twenty steps of 0.1 s take real time from 1.0 to 3.0. The real
    // deadlines at 2 and 3 s pass; the game deadline at 2 s does not.
    Time::SetTimeScale(0);
    host.Step(20);
    EXPECT_THAT(journal, ElementsAre("game0", "real0", "real1", "real2"));
    EXPECT_DOUBLE_EQ(Time::time(), 1.0);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 3.0);
    EXPECT_EQ(Time::deltaTime(), 0.0);
    // Each 0.1 s step now adds 0.2 s of game time, so five steps move it from 1.0 to 2.0, where
    // game1 is due. Real time only reaches 3.5, short of real3 at 4.0.
    Time::SetTimeScale(2);
    host.Step(5);
    EXPECT_THAT(journal, ElementsAre("game0", "real0", "real1", "real2", "game1"));
}

TEST_F(Routines, EndOfFrameRunsAfterEveryUpdateAndLateUpdate) {
    Recorder* a = GameObject::Create("a")->AddComponent<Recorder>(&journal);
    GameObject::Create("b")->AddComponent<Recorder>(&journal);
    // Captures nothing on purpose: a lambda's captures live in the closure and not in the
    // coroutine frame, so state the routine needs after its first wait is passed as parameters.
    auto atEnd = [](std::vector<std::string>* out) -> Routine {
        for (;;) {
            co_await WaitForEndOfFrame{};
            out->push_back("end");
        }
    };
    a->StartRoutine(atEnd(&journal));
    host.Step();
    // Drops the one-time hooks such as Start, leaving a plain frame to compare.
    journal.clear();
    host.Step();
    EXPECT_THAT(journal, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "end"));
}

TEST_F(Routines, WaitsResumeAfterUpdateInALaterFrame) {
    Recorder* a = GameObject::Create("a")->AddComponent<Recorder>(&journal);
    host.Step();
    journal.clear();
    auto body = [](std::vector<std::string>* out) -> Routine {
        out->push_back("begin");
        co_await NextFrame{};
        out->push_back("next");
        co_await WaitForSeconds{0};
        out->push_back("zero");
    };
    a->onUpdate = [&] {
        // Cleared first so that only one routine is started, although Update runs in all three
        // frames.
        a->onUpdate = nullptr;
        a->StartRoutine(body(&journal));
    };
    // StartRoutine runs the body up to its first wait at once, which puts "begin" between Update
    // and LateUpdate of frame 1. Each wait then costs a frame, even the one of 0 seconds: "next"
    // comes in frame 2 and "zero" in frame 3.
    host.Step(3);
    EXPECT_THAT(journal, ElementsAre("a.Update", "begin", "a.LateUpdate", "a.Update", "next", "a.LateUpdate",
                                     "a.Update", "zero", "a.LateUpdate"));
}

TEST_F(Routines, DestroyedOwnerNeverResumesAndFrameIsFreed) {
    bool freed = false;
    int resumed = 0;
    auto body = [](bool* freedFlag, int* count) -> Routine {
        FrameGuard guard{freedFlag};
        for (;;) {
            co_await NextFrame{};
            ++*count;
        }
    };
    RoutineHandle handle = owner->StartRoutine(body(&freed, &resumed));
    host.Step(2);
    EXPECT_EQ(resumed, 2);
    Destroy(owner->gameObject());
    host.Step();  // destruction at the end of this frame; the routine still ran in it
    EXPECT_EQ(resumed, 3);
    EXPECT_TRUE(freed);
    // The handle still answers after both the owner and the coroutine frame are gone.
    EXPECT_TRUE(handle.WasStopped());
    host.Step(3);
    EXPECT_EQ(resumed, 3);
}

TEST_F(Routines, DeactivationStopsRoutinesDisablingDoesNot) {
    int ticks = 0;
    auto body = [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*n;
        }
    };
    RoutineHandle handle = owner->StartRoutine(body(&ticks));
    owner->SetEnabled(false);
    host.Step(2);
    EXPECT_EQ(ticks, 2);
    // Two ticks were counted while the component was disabled; from here the count must stay at 2.
    owner->gameObject()->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    host.Step();
    EXPECT_EQ(ticks, 2);
    // An inactive owner cannot start one.
    EXPECT_FALSE(owner->StartRoutine(body(&ticks)).IsValid());
    EXPECT_TRUE(host.HasLog("game object 'owner' is inactive"));
}

Routine Child(std::vector<std::string>* out) {
    out->push_back("child begins");
    co_await WaitForSeconds{0.5};
    out->push_back("child ends");
}

Routine Parent(std::vector<std::string>* out) {
    co_await Child(out);
    out->push_back("parent continues");
}

TEST_F(Routines, AwaitingAChildRoutineRunsItInline) {
    RoutineHandle h = owner->StartRoutine(Parent(&journal));
    // No step has run yet: starting the parent carries on into the child up to the child's own
    // wait.
    EXPECT_THAT(journal, ElementsAre("child begins"));
    host.SetFrameSeconds(0.25);
    // Two steps of 0.25 s reach the child's 0.5 s. The parent goes on in that same frame, without
    // losing one to the handover.
    host.Step(2);
    EXPECT_THAT(journal, ElementsAre("child begins", "child ends", "parent continues"));
    EXPECT_TRUE(h.IsDone());
    EXPECT_FALSE(h.WasStopped());
}

TEST_F(Routines, AwaitingAStartedRoutineAJobAndAPredicate) {
    std::atomic<bool> release{false};
    // Spins until released, so the three steps below show that the waiter really is held by the
    // job. The flag is atomic because another thread may read it.
    JobHandle job = JobSystem::Schedule([&] {
        while (!release) std::this_thread::yield();
    });
    // The five default frames before this routine is stopped must add up to less than 1 s, or "t0"
    // would land in the journal.
    RoutineHandle first = owner->StartRoutine(Tick(&journal, "t", 1.0, false));
    bool flag = false;
    auto waiter = [](RoutineHandle other, JobHandle j, bool* f, std::vector<std::string>* out) -> Routine {
        co_await j;
        out->push_back("job done");
        co_await WaitUntil{[f] { return *f; }};
        out->push_back("flag set");
        co_await other;
        out->push_back("other ended");
    };
    owner->StartRoutine(waiter(first, job, &flag, &journal));
    host.Step(3);
    EXPECT_TRUE(journal.empty());
    // Has to precede Complete, because the job cannot end before it sees the flag.
    release = true;
    job.Complete();
    host.Step();
    EXPECT_THAT(journal, ElementsAre("job done"));
    flag = true;
    host.Step();
    // This routine loops forever, so only stopping it can end the wait on it. A stopped routine
    // therefore counts as ended for those awaiting it.
    owner->StopRoutine(first);
    host.Step();
    EXPECT_THAT(journal, ElementsAre("job done", "flag set", "other ended"));
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken");
    };
    owner->StartRoutine(bad());
    // A delay of 0 resumes once a frame: "ok0" in the frame where the other routine throws, "ok1"
    // in the one after.
    owner->StartRoutine(Tick(&journal, "ok", 0.0, false));
    host.Step(2);
    EXPECT_TRUE(host.HasLog("[Routine] A routine of 'owner' failed: broken"));
    EXPECT_THAT(journal, ElementsAre("ok0", "ok1"));
}

Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("inner");
}

TEST_F(Routines, ChildFailureReachesTheAwaitingRoutine) {
    auto parent = [](std::vector<std::string>* out) -> Routine {
        try {
            // The exception thrown inside the child in frame 1 comes out of this co_await, as from
            // an ordinary call.
            co_await Failing();
        } catch (const std::exception& e) {
            out->push_back(std::string("caught ") + e.what());
        }
        // Stands after the handler because C++ does not allow co_await inside a catch block. It
        // also shows that the parent can still wait after a caught failure, resuming in frame 2.
        co_await NextFrame{};
        out->push_back("went on");
    };
    owner->StartRoutine(parent(&journal));
    host.Step(2);
    EXPECT_THAT(journal, ElementsAre("caught inner", "went on"));
    // A failure the parent catches is not logged.
    EXPECT_TRUE(host.problems().empty());
}

TEST_F(Routines, RoutineMayStopItsOwnersRoutines) {
    auto body = [](Owner* self, int* n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            if (++*n == 2) self->StopAllRoutines();  // takes effect at this routine's next wait
        }
    };
    int ticks = 0;
    RoutineHandle h = owner->StartRoutine(body(owner, &ticks));
    owner->StartRoutine(Tick(&journal, "x", 0, false));
    // Without the stop, five steps would give five ticks.
    host.Step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(h.WasStopped());
    EXPECT_EQ(journal.size(), 1u);  // the other routine ran in frame 1, then was stopped in frame 2
}

TEST_F(Routines, TimerRunsOnceAfterGameTimeDelayUnlessOwnerDies) {
    int ran = 0;
    Timer::Schedule(owner, 1.0, [&] { ++ran; });
    Owner* doomed = GameObject::Create("doomed")->AddComponent<Owner>();
    // Adds 100 so the total tells the cases apart: 1 is right, 2 means the first timer ran twice,
    // and 101 means the dead owner's timer ran.
    Timer::Schedule(doomed, 1.0, [&] { ran += 100; });
    Destroy(doomed->gameObject());
    host.SetFrameSeconds(0.25);
    // Three steps make 0.75 s, short of the delay. The ten that follow reach 3.25 s, long enough
    // for a timer that wrongly repeats to show itself.
    host.Step(3);
    EXPECT_EQ(ran, 0);
    host.Step(10);
    EXPECT_EQ(ran, 1);
}

}  // namespace
