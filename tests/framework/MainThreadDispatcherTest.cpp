/*
 * Exercises a queue that takes actions from any thread and runs them on the main one. It is
 * drained either by calling RunPending directly, as the first tests do, or once a frame by a
 * MainThreadDispatcher component in a headless host, as the last two do. The queue is reached
 * through static calls and outlives a single test, so each test has to leave it empty for the
 * next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/MainThreadDispatcher.h"

namespace {

using StandardModule::Utils::MainThreadDispatcher;

// Workers enqueue while the main thread drains: each action runs exactly once, on the main thread,
// and each worker's actions run in the order that worker queued them.
TEST(MainThreadDispatcher, ManyThreadsEnqueueEveryActionRunsOnceInOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // A starting gate: each worker counts itself in and yields until all eight are there,
            // so they really compete for the queue.
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied because the action runs after the loop has moved on; what it
                // takes by reference lives until the end of the test.
                MainThreadDispatcher::Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    // Needs no lock as long as the main thread alone runs the actions, which
                    // offMain checks.
                    seen[t].push_back(i);
                });
            }
        });
    }
    size_t ran = 0;
    int frames = 0;
    // The frame limit turns a lost action into a wrong count below instead of an endless loop.
    // Whatever is queued after the last pass is picked up by the RunPending that follows the
    // joins.
    while (ran < size_t(kThreads) * kPerThread && frames < 1000000) {
        ran += MainThreadDispatcher::RunPending();
        ++frames;
    }
    for (auto& w : workers) w.join();
    ran += MainThreadDispatcher::RunPending();

    EXPECT_EQ(ran, size_t(kThreads) * kPerThread);
    EXPECT_EQ(offMain, 0);
    // The right size together with seen[t][i] == i at each index rules out lost, doubled and
    // reordered actions in one go.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

// One RunPending runs five actions: those recording 1 and 2, the throwing one between them, and 3
// and 4, queued from inside the drain. New ones join at the back, so 2 comes before 3. The null
// action is neither run nor counted.
TEST(MainThreadDispatcher, ActionsQueuedWhileDrainingRunTheSameFrameAndFailuresAreContained) {
    engine::Debug::SetEcho(false);
    std::vector<std::string> errors;
    int id = engine::Debug::AddListener([&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    std::vector<int> order;
    MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        MainThreadDispatcher::Enqueue([&] {
            order.push_back(3);
            MainThreadDispatcher::Enqueue([&] { order.push_back(4); });
        });
    });
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    MainThreadDispatcher::Enqueue(nullptr);

    EXPECT_EQ(MainThreadDispatcher::RunPending(), 5u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[MainThreadDispatcher] An action failed: boom");
    EXPECT_EQ(MainThreadDispatcher::RunPending(), 0u);
    // The listener writes to the local vector, so it must go before that vector does.
    engine::Debug::RemoveListener(id);
    engine::Debug::SetEcho(true);
}

}  // namespace

#include "engine/core/ObjectRef.h"
#include "engine/testing/HeadlessHost.h"

namespace {

using engine::GameObject;

TEST(MainThreadDispatcherComponent, FirstBecomesInstanceSecondRemovesItselfAndQueueDrainsEachFrame) {
    engine::HeadlessHost host;
    MainThreadDispatcher* first = nullptr;
    // The object is destroyed during the test, so a plain pointer would dangle; the reference
    // turns false.
    engine::ObjectRef<GameObject> second;
    host.Boot("s", [&](engine::Scene&) {
        first = GameObject::Create("first")->AddComponent<MainThreadDispatcher>();
        GameObject* other = GameObject::Create("second");
        other->AddComponent<MainThreadDispatcher>();
        second = other;
    });
    EXPECT_EQ(MainThreadDispatcher::Instance(), first);
    int ranOnFrame = -1;
    std::thread worker([&] { MainThreadDispatcher::Enqueue([&] { ranOnFrame = int(engine::Time::frameCount()); }); });
    // Joined before the check, so the action is surely in the queue and -1 means that it is
    // waiting for a frame.
    worker.join();
    EXPECT_EQ(ranOnFrame, -1);  // not before a frame
    host.Step();
    EXPECT_EQ(ranOnFrame, int(engine::Time::frameCount()));
    EXPECT_FALSE(second) << "the second dispatcher's object is gone";

    engine::Destroy(first->gameObject());
    // The component leaves with its object in this frame, and only then is Instance null.
    host.Step();
    EXPECT_EQ(MainThreadDispatcher::Instance(), nullptr);
    bool ran = false;
    MainThreadDispatcher::Enqueue([&] { ran = true; });
    host.Step(3);
    EXPECT_FALSE(ran) << "no dispatcher, nothing runs";
    // The action survived three frames without a dispatcher. Running it by hand shows that it was
    // kept, and empties the queue before ran, which it refers to, goes out of scope.
    EXPECT_EQ(MainThreadDispatcher::RunPending(), 1u);
}

// An idle frame loop waits for events; an action queued from another thread wakes it and runs at once.
TEST(MainThreadDispatcher, AQueuedActionWakesAnIdleLoop) {
    // The real clock is needed, since the loop's actual waiting is what is measured.
    engine::HeadlessHost host(engine::HeadlessHost::Options{.manualClock = false});
    engine::GameObject::Create("dispatcher")->AddComponent<MainThreadDispatcher>();
    double ranAt = -1;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        MainThreadDispatcher::Enqueue([&] {
            ranAt = engine::Time::realtimeSinceStartup();
            engine::Application::Quit();
        });
    });
    // Returns when the action calls Quit, so a wake-up that never came would hang here.
    engine::FrameLoop::Run();
    worker.join();
    // The worker sleeps 300 ms before it queues, so the limits leave about 100 ms for waking the
    // loop and running the action.
    EXPECT_GE(ranAt, 0.3);
    EXPECT_LT(ranAt, 0.4);
    EXPECT_LT(engine::Time::frameCount(), 10);  // 18 at 60 frames a second
}

}  // namespace
