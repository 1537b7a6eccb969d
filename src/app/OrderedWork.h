#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lexigrid {

// Runs produce(i) for i = 0 .. count - 1 on worker threads and hands each result to consume(i, ...)
// on the calling thread in index order, as soon as the next one is done. Workers run at most
// `window` items ahead of the consumer, so memory does not grow with the count. A failure of
// produce(i) is rethrown on the calling thread when item i's turn comes, after every earlier item
// was consumed; the remaining work is abandoned.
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
        OrderedWork work(count, static_cast<size_t>(threads) * 4, produce);
        work.Start(std::min(threads, count));
        work.ConsumeAll(consume);
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    OrderedWork(int32_t count, size_t window, const Produce& produce)
        : count(count), window(window), produce(produce), slots(window) {}

    ~OrderedWork() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        workCanStart.notify_all();
        for (auto& t : workers) t.join();
    }

    void Start(int threads) {
        for (int t = 0; t < threads; ++t) workers.emplace_back([this] { Work(); });
    }

    void Work() {
        for (;;) {
            int32_t i;
            {
                std::unique_lock<std::mutex> guard(lock);
                workCanStart.wait(
                    guard, [&] { return stopping || next >= count || static_cast<size_t>(next - consumed) < window; });
                if (stopping || next >= count) return;
                i = next++;
            }
            Slot done;
            try {
                done.result.emplace(produce(i));
            } catch (...) {
                done.failure = std::current_exception();
            }
            done.ready = true;
            {
                std::lock_guard<std::mutex> guard(lock);
                slots[static_cast<size_t>(i) % window] = std::move(done);
            }
            resultReady.notify_one();
        }
    }

    void ConsumeAll(const Consume& consume) {
        for (int32_t i = 0; i < count; ++i) {
            Slot slot;
            {
                std::unique_lock<std::mutex> guard(lock);
                Slot& waiting = slots[static_cast<size_t>(i) % window];
                resultReady.wait(guard, [&] { return waiting.ready; });
                slot = std::move(waiting);
                waiting = Slot{};
                ++consumed;
            }
            workCanStart.notify_one();
            if (slot.failure) std::rethrow_exception(slot.failure);
            consume(i, *slot.result);
        }
    }

    const int32_t count;
    const size_t window;
    const Produce& produce;
    std::vector<Slot> slots;  // item i waits in slots[i % window]
    std::mutex lock;
    std::condition_variable workCanStart, resultReady;
    int32_t next = 0, consumed = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace lexigrid
