#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lexigrid {

// Runs produce(i) for i = 0 .. count - 1 on worker threads and hands each result to consume(i, ...)
// on the calling thread in index order, as soon as the next one is done. Workers take a few
// consecutive items at a time (fewer hand-overs) and run a bounded number of items ahead of the
// consumer, so memory does not grow with the count. A failure of produce(i) is rethrown on the
// calling thread when item i's turn comes, after every earlier item was consumed; the remaining
// work is abandoned.
template <class Result>
class OrderedWork {
public:
    using Produce = std::function<Result(int32_t)>;
    using Consume = std::function<void(int32_t, Result&)>;

    static void Run(int32_t count, int threads, const Produce& produce, const Consume& consume) {
        if (threads <= 1 || count <= 1) {
            for (int32_t i = 0; i < count; ++i) {
                Result result = produce(i);
                consume(i, result);
            }
            return;
        }
        const auto workers = static_cast<int32_t>(std::min(threads, count));
        const int32_t chunk = std::clamp<int32_t>(count / (workers * 8), 1, 8);
        OrderedWork work(count, chunk, static_cast<size_t>(workers) * 4, produce);
        work.Start(workers);
        work.ConsumeAll(consume);
    }

private:
    struct Slot {
        bool ready = false;
        std::vector<Result> results;  // of the chunk's items, up to a failure
        std::exception_ptr failure;
    };

    OrderedWork(int32_t count, int32_t chunk, size_t window, const Produce& produce)
        : count(count),
          chunk(chunk),
          chunks((count + chunk - 1) / chunk),
          window(window),
          produce(produce),
          slots(window) {}

    ~OrderedWork() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        workCanStart.notify_all();
        for (auto& t : workers) t.join();
    }

    void Start(int32_t threads) {
        for (int32_t t = 0; t < threads; ++t) workers.emplace_back([this] { Work(); });
    }

    void Work() {
        for (;;) {
            int32_t c;
            {
                std::unique_lock<std::mutex> guard(lock);
                workCanStart.wait(
                    guard, [&] { return stopping || next >= chunks || static_cast<size_t>(next - consumed) < window; });
                if (stopping || next >= chunks) return;
                c = next++;
            }
            Slot done;
            const int32_t first = c * chunk, last = std::min(count, first + chunk);
            done.results.reserve(static_cast<size_t>(last - first));
            try {
                for (int32_t i = first; i < last; ++i) done.results.push_back(produce(i));
            } catch (...) {
                done.failure = std::current_exception();
            }
            done.ready = true;
            {
                std::lock_guard<std::mutex> guard(lock);
                // Later items will not be used: hand out no more.
                if (done.failure) next = chunks;
                slots[static_cast<size_t>(c) % window] = std::move(done);
            }
            resultReady.notify_one();
        }
    }

    void ConsumeAll(const Consume& consume) {
        for (int32_t c = 0; c < chunks; ++c) {
            Slot slot;
            {
                std::unique_lock<std::mutex> guard(lock);
                Slot& waiting = slots[static_cast<size_t>(c) % window];
                resultReady.wait(guard, [&] { return waiting.ready; });
                slot = std::move(waiting);
                waiting = Slot{};
                ++consumed;
            }
            workCanStart.notify_one();
            int32_t i = c * chunk;
            for (auto& result : slot.results) consume(i++, result);
            if (slot.failure) std::rethrow_exception(slot.failure);
        }
    }

    const int32_t count, chunk, chunks;
    const size_t window;  // in chunks
    const Produce& produce;
    std::vector<Slot> slots;  // chunk c waits in slots[c % window]
    std::mutex lock;
    std::condition_variable workCanStart, resultReady;
    int32_t next = 0, consumed = 0;  // chunks
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace lexigrid
