/*
 * Runs background jobs through AsyncTask under a headless engine and checks when and on which
 * thread their results arrive. Jobs run on worker threads in real time, while frames pass only
 * when a test steps the host, so the tests hold jobs back with an atomic flag and poll for results
 * with StepUntil. The last test takes the same asynchronous route through BoardCreator's wrapper,
 * which hands its board to a callback. A host must be booted before a task is started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "GeneratorTestSupport.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "puzzle/AsyncTask.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {
namespace {

using engine::HeadlessHost;

// Frames are instant under the manual clock, so give the worker threads real time between them.
bool StepUntil(HeadlessHost& host, const std::function<bool()>& condition) {
    // The limit is measured in real time because the workers run in it; a callback that never
    // comes then fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first step, so one that already holds returns without
    // running a frame.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        host.Step();
    }
    return true;
}

TEST(AsyncTask, DeliversOnTheMainThreadOnceAndRemovesItsCarrier) {
    HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) {});
    // The workers hold this flag by reference, so the test has to release them and wait for both
    // results before it returns.
    std::atomic<bool> release{false};
    std::vector<int> delivered;
    bool onMainThread = true;
    for (int i = 0; i < 2; ++i) {  // two jobs started in the same frame
        AsyncTask::StartTask<int, int>(
            std::make_shared<int>(i),
            [&release](std::shared_ptr<int> in) {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return std::make_shared<int>(*in + 10);
            },
            [&](std::shared_ptr<int> out) {
                // Once false, this stays false, so a single delivery on another thread is enough
                // to fail the test. A null result is recorded as -1, which the final comparison
                // rejects.
                onMainThread = onMainThread && engine::FrameLoop::IsMainThread();
                delivered.push_back(out ? *out : -1);
            });
    }
    EXPECT_NE(engine::GameObject::Find("AsyncTask"), nullptr);
    // Both workers are still waiting on release, so frames alone must not produce a delivery.
    host.Step(3);
    EXPECT_TRUE(delivered.empty()) << "nothing before the jobs end";
    release = true;
    EXPECT_TRUE(StepUntil(host, [&] { return delivered.size() == 2; }));
    // Further frames give a repeated delivery the chance to show up as a third entry.
    host.Step(5);
    // The two workers may finish in either order, so the results are sorted: inputs 0 and 1 give
    // 10 and 11.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<int>{10, 11}));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(engine::GameObject::Find("AsyncTask"), nullptr);
}

// A job that returns null and a job that throws look the same to the callback, which gets null
// once for each. The exception's text is found in the log alone.
TEST(AsyncTask, NullAndFailedJobsDeliverNull) {
    HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) {});
    int calls = 0;
    bool allNull = true;
    auto record = [&](std::shared_ptr<void> out) {
        ++calls;
        allNull = allNull && out == nullptr;
    };
    AsyncTask::StartTask(
        nullptr, [](std::shared_ptr<void>) { return std::shared_ptr<void>(); }, record);
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // returning void.
    AsyncTask::StartTask(
        nullptr, [](std::shared_ptr<void>) -> std::shared_ptr<void> { throw std::runtime_error("no grid"); }, record);
    EXPECT_TRUE(StepUntil(host, [&] { return calls == 2; }));
    host.Step(3);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(allNull);
    EXPECT_TRUE(host.HasLog("[AsyncTask] The task failed: no grid"));
}

// The job is held until the carrier and then the whole host are gone, so its result has nowhere to
// be delivered. The counter lives outside the inner block so that it can be read afterwards.
TEST(AsyncTask, CarrierDestroyedBeforeTheJobEndsDropsTheResult) {
    // Shared with the worker, which may outlive this test.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    int calls = 0;
    {
        HeadlessHost host;
        host.Boot("Main", [](engine::Scene&) {});
        AsyncTask* task = AsyncTask::StartTask<int, int>(
            std::make_shared<int>(1),
            [release, finished](std::shared_ptr<int> in) {
                while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                *finished = true;
                return in;
            },
            [&](std::shared_ptr<int>) { ++calls; });
        // The pointer returned by StartTask leads to the carrier object; it is used before any
        // frame is stepped, while the job is still blocked.
        engine::Destroy(task->gameObject());
        host.Step(2);
        EXPECT_EQ(engine::GameObject::Find("AsyncTask"), nullptr);
    }
    *release = true;  // the worker finishes later and touches only its own shared state
    // Waits for at most 5000 sleeps of a millisecond each, so a worker that never finishes fails
    // the next check.
    for (int i = 0; i < 5000 && !*finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(calls, 0);
}

// Covers no source at all (-1) and the values 0, 1 and 2. Values above zero must give the
// line-scan generator, the rest the classic one. Any other experiment name answers 7, so a look-up
// under a wrong name would show up in the 0 case.
TEST(BoardCreator, WrapperPicksTheGeneratorByExperimentValue) {
    HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) {});
    // A fixed seed keeps the boards repeatable. The classic case depends on this, since it needs
    // at least one word running upwards or right to left.
    RandomSource::SetSeedOverride([](uint64_t) { return 5; });
    for (int value : {-1, 0, 1, 2}) {
        if (value < 0) BoardCreator::SetExperimentValueSource({});
        else
            BoardCreator::SetExperimentValueSource(
                [value](const std::string& name) { return name == "wordPlacementAlgo" ? value : 7; });
        auto config = std::make_shared<BoardConfig>();
        config->rowSize = config->columnSize = 10;
        config->words = testing::Words({"apple", "pear", "plum", "melon", "grape", "kiwi", "lime", "date"});
        std::shared_ptr<Board> board;
        BoardCreator::CreateBoardWrapper(config, [&](std::shared_ptr<Board> b) { board = b; });
        ASSERT_TRUE(StepUntil(host, [&] { return board != nullptr; })) << value;
        testing::ExpectWellFormed(*board);
        // The classic creator records every word from its first letter; the line-scan generator
        // starts rows on the left and everything else at the top.
        bool lineStarts = true;
        for (const auto& p : board->wordPlacements)
            lineStarts =
                lineStarts && (p->verticalDirection == 1 || (p->verticalDirection == 0 && p->horizontalDirection == 1));
        EXPECT_EQ(lineStarts, value > 0) << value;
        if (value <= 0) {
            EXPECT_EQ(BoardCreator::WordPlacementAlgo(), 0);
        }
    }
    // Both settings are static and outlive the host, so they are cleared for the tests that
    // follow.
    BoardCreator::SetExperimentValueSource({});
    RandomSource::SetSeedOverride({});
}

}  // namespace
}  // namespace lexigrid
