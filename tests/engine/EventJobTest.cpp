/*
 * Covers changes to an event's listener list during a call, and jobs that fail or overstep on
 * worker threads. The job tests wait on handles before checking results, and use the headless host
 * to read the log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "engine/base/Event.h"
#include "engine/base/JobSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

TEST(Event, ListenersMayRemoveThemselvesAndAddOthers) {
    Event<int> e;
    e.Invoke(1);  // no listeners: nothing happens
    std::vector<int> seen;
    int second = 0;
    // The id is captured by reference because it is assigned only after the lambda is built, yet
    // before the first call that runs it. The listener added inside waits for the next Invoke: 1
    // gives just {1}, then 2 adds 102.
    int first = e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(first);
        e.RemoveListener(second);  // removed before it runs: skipped
        e.AddListener([&](int w) { seen.push_back(100 + w); });
    });
    second = e.AddListener([&](int v) { seen.push_back(-v); });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 102}));
    EXPECT_EQ(e.listenerCount(), 1u);
}

TEST(JobSystem, ManyJobsCompleteAndFailuresAreLogged) {
    HeadlessHost host;
    std::atomic<int> sum{0};
    std::vector<JobHandle> jobs;
    for (int i = 1; i <= 200; ++i) jobs.push_back(JobSystem::Schedule([&sum, i] { sum += i; }));
    JobHandle bad = JobSystem::Schedule([] { throw std::runtime_error("no words"); });
    for (auto& j : jobs) j.Complete();
    // Returns normally although the job threw; the failure shows in HasFailed and the log.
    bad.Complete();
    EXPECT_EQ(sum, 200 * 201 / 2);
    EXPECT_TRUE(bad.IsCompleted());
    EXPECT_TRUE(bad.HasFailed());
    EXPECT_TRUE(host.HasLog("[JobSystem] A job failed: no words"));
    EXPECT_TRUE(JobHandle().IsCompleted());
}

TEST(JobSystem, DestroyFromAWorkerIsRefused) {
    HeadlessHost host;
    ObjectRef<GameObject> o = GameObject::Create("o");
    JobSystem::Schedule([p = o.get()] { Destroy(p); }).Complete();
    // Gives a destroy that had been queued the chance to take effect before the reference is
    // checked.
    host.Step();
    EXPECT_TRUE(o);
    EXPECT_TRUE(host.HasLog("[Object] Destroy called off the main thread; ignored."));
}

}  // namespace
