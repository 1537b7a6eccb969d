#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/WorkerCrew.h"

namespace lexigrid {

// Runs produce(i, result) for i = 0 .. count - 1 on `threads` threads, the calling one among them,
// and hands each result to consume(i, result) in index order, one call at a time, as soon as the next
// one is done. There is no consumer thread: whichever worker finds the next result ready takes the
// writing turn and consumes every result that is ready in order, so all threads make results and
// none waits for another to hand over. A result object is used again, once consumed, by the worker
// that made it (produce overwrites it and can keep its buffers), so no thread frees what another
// allocated, and the buffers in use are those of the items in flight. Workers take a few consecutive
// items at a time (fewer hand-overs), single items towards the end (so that all finish together), and
// run a bounded number of items ahead of the consumed ones, so memory does not grow with the count.
// A failure of produce(i) is rethrown on the calling thread after every earlier item was consumed, a
// failure of consume as it happens; the remaining work is abandoned.
template <class Result>
class OrderedWork {
public:
    using Produce = std::function<void(int32_t, Result&)>;
    using Consume = std::function<void(int32_t, Result&)>;

    static void Run(int32_t count, int threads, const Produce& produce, const Consume& consume) {
        WorkerCrew crew(std::min(threads, count));
        Run(count, crew, produce, consume);
    }

    // The same on a crew started earlier (see WorkerCrew), once.
    static void Run(int32_t count, WorkerCrew& crew, const Produce& produce, const Consume& consume) {
        if (crew.size() <= 1 || count <= 1) {
            Result result{};
            for (int32_t i = 0; i < count; ++i) {
                produce(i, result);
                consume(i, result);
            }
            return;
        }
        const auto workers = static_cast<int32_t>(std::min(crew.size(), count));
        OrderedWork work(ChunkStarts(count, workers), workers * kWindowPerWorker, crew.size(), produce, consume);
        crew.Run([&work] { work.Work(); });
        if (work.failure) std::rethrow_exception(work.failure);
    }

private:
    // Chunks a worker may run ahead of the consumed ones: a worker held up for a moment (a board
    // that needs many attempts, another program taking the core) stalls nobody else. What runs ahead
    // is held in memory: 8 chunks a worker put generate's peak at up to 2.4 times that of a short
    // run, and 4 are as fast.
    static constexpr int32_t kWindowPerWorker = 4;

    // Where each chunk starts, and the count at the end. A chunk is an eighth of each worker's share of
    // the items left, at most 8: a worker held up near the end (a board that needs many attempts,
    // another program taking the core) delays the last item by one item, not by a chunk.
    static std::vector<int32_t> ChunkStarts(int32_t count, int32_t workers) {
        const int32_t most = std::clamp<int32_t>(count / (workers * 8), 1, 8);
        std::vector<int32_t> starts{0};
        for (int32_t at = 0; at < count;) {
            at += std::clamp<int32_t>((count - at) / (workers * 8), 1, most);
            starts.push_back(at);
        }
        return starts;
    }

    // A chunk's results, made by one worker and used again by it once consumed: the worker keeps
    // its buffers in its own heap, and holds as many batches as it has chunks waiting.
    struct Batch {
        std::vector<Result> results;
        size_t made = 0;  // results of this chunk: all, or those before a failure
        std::exception_ptr failure;
        std::atomic<bool> waiting{false};  // made and not consumed yet
    };

    struct Slot {
        std::atomic<bool> ready{false};
        Batch* batch = nullptr;  // set before ready
    };

    OrderedWork(std::vector<int32_t> starts, int32_t window, int threads, const Produce& produce,
                const Consume& consume)
        : starts(std::move(starts)),
          chunks(static_cast<int32_t>(this->starts.size()) - 1),
          window(std::min(window, chunks)),
          produce(produce),
          consume(consume),
          slots(static_cast<size_t>(this->window)),
          batches(static_cast<size_t>(threads)),
          limit(chunks) {}

    void Work() {
        auto& mine = batches[static_cast<size_t>(workers.fetch_add(1))];
        for (int32_t c = Claim(); c >= 0; c = Claim()) {
            Batch& batch = FreeBatch(mine);
            const int32_t first = starts[static_cast<size_t>(c)], last = starts[static_cast<size_t>(c) + 1];
            batch.results.resize(std::max(batch.results.size(), static_cast<size_t>(last - first)));
            batch.made = 0;
            batch.failure = nullptr;
            try {
                for (int32_t i = first; i < last; ++i, ++batch.made) produce(i, batch.results[batch.made]);
            } catch (...) {
                batch.failure = std::current_exception();
                // Later chunks will not be used: start no more. Earlier ones are still consumed.
                for (int32_t l = limit.load(); c + 1 < l && !limit.compare_exchange_weak(l, c + 1);) {}
            }
            batch.waiting.store(true);
            Slot& slot = slots[static_cast<size_t>(c % window)];
            slot.batch = &batch;
            slot.ready.store(true);
            ConsumeReady();
        }
        // What this worker made and was written is freed here, into its own heap and beside the
        // others, rather than by the caller at the end; the few still waiting go with the run.
        for (auto& batch : mine)
            if (!batch->waiting.load()) batch.reset();
    }

    static Batch& FreeBatch(std::vector<std::unique_ptr<Batch>>& mine) {
        for (auto& batch : mine)
            if (!batch->waiting.load()) return *batch;
        return *mine.emplace_back(std::make_unique<Batch>());
    }

    // The next chunk to make, once its slot is free; -1 when there is none (or the work was abandoned).
    int32_t Claim() {
        int32_t c = next.load();
        for (;;) {
            if (stopped.load() || c >= limit.load()) return -1;
            if (c >= consumed.load() + window) {
                WaitForRoom();
                c = next.load();
            } else if (next.compare_exchange_weak(c, c + 1)) {
                return c;
            }
        }
    }

    void WaitForRoom() {
        std::unique_lock<std::mutex> guard(roomLock);
        ++roomWaiters;
        room.wait(guard, [&] { return stopped.load() || next.load() < consumed.load() + window; });
        --roomWaiters;
    }

    void WakeRoomWaiter(bool all = false) {
        if (roomWaiters.load() == 0) return;
        { std::lock_guard<std::mutex> guard(roomLock); }
        if (all) room.notify_all();
        else room.notify_one();
    }

    void Stop(std::exception_ptr error) {
        failure = error;
        limit.store(0);
        stopped.store(true);
        WakeRoomWaiter(true);
    }

    // Consumes every result that is ready in order, unless another worker has the writing turn: that
    // one then finds this worker's result too, because it looks again after giving the turn up.
    void ConsumeReady() {
        while (!writing.exchange(true)) {
            for (int32_t c = consumed.load(); c < chunks && !stopped.load(); c = consumed.load()) {
                Slot& slot = slots[static_cast<size_t>(c % window)];
                if (!slot.ready.load()) break;
                Batch& batch = *slot.batch;
                try {
                    for (size_t k = 0; k < batch.made; ++k)
                        consume(starts[static_cast<size_t>(c)] + static_cast<int32_t>(k), batch.results[k]);
                } catch (...) {
                    Stop(std::current_exception());
                    break;
                }
                if (batch.failure) {
                    Stop(batch.failure);
                    break;
                }
                slot.ready.store(false);
                batch.waiting.store(false);
                consumed.store(c + 1);
                WakeRoomWaiter();
            }
            writing.store(false);
            const int32_t c = consumed.load();
            if (stopped.load() || c >= chunks || !slots[static_cast<size_t>(c % window)].ready.load()) return;
        }
    }

    const std::vector<int32_t> starts;  // of each chunk, then the count
    const int32_t chunks;
    const int32_t window;  // in chunks
    const Produce& produce;
    const Consume& consume;
    std::vector<Slot> slots;                                   // chunk c waits in slots[c % window]
    std::vector<std::vector<std::unique_ptr<Batch>>> batches;  // each worker's
    std::atomic<int> workers{0};
    std::atomic<int32_t> next{0};      // the next chunk to hand out
    std::atomic<int32_t> limit;        // chunks from here on are not made
    std::atomic<int32_t> consumed{0};  // chunks
    std::atomic<bool> writing{false};  // a worker has the writing turn
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;  // set by the writing turn only
    std::mutex roomLock;
    std::condition_variable room;
    std::atomic<int32_t> roomWaiters{0};
};

}  // namespace lexigrid
