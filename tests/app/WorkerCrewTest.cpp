#include "app/WorkerCrew.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

using lexigrid::WorkerCrew;

// Every thread of the crew runs the work once, the caller among them, whether the helpers are still
// spinning when it comes or have gone to sleep.
TEST(WorkerCrew, RunsTheWorkOnEveryThreadOnce) {
    for (int threads : {1, 2, 7}) {
        for (auto delay : {std::chrono::milliseconds(0), std::chrono::milliseconds(40)}) {
            WorkerCrew crew(threads);
            std::this_thread::sleep_for(delay);
            std::mutex lock;
            std::multiset<std::thread::id> ran;
            crew.Run([&] {
                std::lock_guard<std::mutex> guard(lock);
                ran.insert(std::this_thread::get_id());
            });
            EXPECT_EQ(ran.size(), static_cast<size_t>(threads)) << threads;
            EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), ran.size()) << threads;
            EXPECT_EQ(ran.count(std::this_thread::get_id()), 1u);
        }
    }
}

TEST(WorkerCrew, ACrewNeverRunEndsWithoutWaitingForWork) {
    for (auto delay : {std::chrono::milliseconds(0), std::chrono::milliseconds(40)}) {
        const auto start = std::chrono::steady_clock::now();
        {
            WorkerCrew crew(5);
            std::this_thread::sleep_for(delay);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, delay + std::chrono::seconds(5));
    }
}

}  // namespace
