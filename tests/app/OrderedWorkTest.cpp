// Generate's worker pool: results in index order, one consume at a time, failures in order, bounded memory.
#include "app/OrderedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using lexigrid::OrderedWork;

// Some items take much longer than others, so workers finish out of order.
void SlowSometimes(int32_t i, int32_t& result) {
    // Items 3, 10, 17 and so on sleep for 200 microseconds, so with several workers item 4 can be
    // ready before item 3.
    if (i % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
    result = i * 3;
}

TEST(OrderedWork, ConsumesEveryResultInOrderOneAtATime) {
    for (int32_t count : {1, 2, 9, 500}) {
        // The pairs include a single worker and more workers than items, such as 600 threads for 1
        // item.
        for (int threads : {1, 2, 4, 16, 600}) {
            std::vector<int32_t> seen;
            std::atomic<int> consuming{0};
            bool overlapped = false;
            OrderedWork<int32_t>::Run(count, threads, SlowSometimes, [&](int32_t i, int32_t& result) {
                // fetch_add returns the value from before the call, so anything but 0 means
                // another consume had not yet reached its fetch_sub.
                overlapped |= consuming.fetch_add(1) != 0;
                EXPECT_EQ(result, i * 3);
                seen.push_back(i);
                consuming.fetch_sub(1);
            });
            // A wrong size must end the test here, because the loop below indexes seen up to
            // count.
            ASSERT_EQ(seen.size(), static_cast<size_t>(count)) << count << " on " << threads;
            for (int32_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[static_cast<size_t>(i)], i) << count << " on " << threads;
            EXPECT_FALSE(overlapped) << count << " on " << threads;
        }
    }
}

TEST(OrderedWork, RunsABoundedWayAheadOfTheConsumedResults) {
    constexpr int threads = 4;
    std::atomic<int32_t> produced{0};
    int32_t consumed = 0, mostAhead = 0;
    OrderedWork<int32_t>::Run(
        20000, threads,
        [&](int32_t i, int32_t& result) {
            // Counted on entry, so items still being worked on count as ahead too. Workers run
            // this concurrently, hence the atomic.
            produced.fetch_add(1);
            result = i;
        },
        [&](int32_t, int32_t&) {
            // A plain int is enough as long as consumes never overlap. Raising it first leaves the
            // item being consumed out of the lead measured next.
            ++consumed;
            mostAhead = std::max(mostAhead, produced.load() - consumed);
            // A slow writer: the workers would run far ahead if nothing held them.
            if (consumed % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    EXPECT_EQ(consumed, 20000);
    // With 4 threads the limit is 4 * 64 + 4 = 260 items out of 20000, so it must change along
    // with the pool's look-ahead.
    EXPECT_LE(mostAhead, threads * 64 + threads);
}

TEST(OrderedWork, AFailedItemEndsTheRunAfterTheItemsBeforeIt) {
    for (int threads : {1, 3, 8}) {
        std::vector<int32_t> seen;
        try {
            OrderedWork<int32_t>::Run(
                400, threads,
                [](int32_t i, int32_t& result) {
                    // Two items can fail, and on several threads 300 may throw before 137 does.
                    // The caller must still get the failure with the lower index, after items 0 to
                    // 136 are consumed.
                    if (i == 137 || i == 300) throw std::runtime_error("item " + std::to_string(i));
                    SlowSometimes(i, result);
                },
                [&](int32_t i, int32_t&) { seen.push_back(i); });
            ADD_FAILURE() << "no failure on " << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 137") << threads;
        }
        ASSERT_EQ(seen.size(), 137u) << threads;
        for (int32_t i = 0; i < 137; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    }
}

TEST(OrderedWork, AFailedConsumeEndsTheRun) {
    for (int threads : {1, 5}) {
        int32_t calls = 0;
        EXPECT_THROW(OrderedWork<int32_t>::Run(5000, threads, SlowSometimes,
                                               [&](int32_t i, int32_t&) {
                                                   ++calls;
                                                   if (i == 40) throw std::runtime_error("disk full");
                                               }),
                     std::runtime_error);
        // Items 0 to 40 make 41 calls, the throwing one included, since calls is raised before the
        // throw. A higher count would mean consuming went on after the failure.
        EXPECT_EQ(calls, 41) << threads;
    }
}

}  // namespace
