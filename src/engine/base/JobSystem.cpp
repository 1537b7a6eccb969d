/*
 * Runs functions on a small pool of threads and lets callers poll or wait for each one. Schedule
 * puts a shared job state in a first-in, first-out queue; a worker takes it, runs it and marks it
 * completed, and the handle reads the same state. Exceptions end in the log and the failed flag,
 * not in the waiting caller.
 */
#include "engine/base/JobSystem.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/LoopWake.h"

namespace engine {

// Shared by the handle and the pool, so either may let go first. The atomics allow polling without
// a lock; the mutex serves only waits on done.
struct JobState {
    std::function<void()> work;
    std::atomic<bool> completed{false};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable done;
};

namespace {

class WorkerPool {
public:
    WorkerPool() {
        // hardware_concurrency may return 0, and hw - 1 would then wrap round. With 0 the count is
        // 2, with 4 it is 3, with 8 it is 4.
        unsigned hw = std::max(2u, std::thread::hardware_concurrency());
        // At least two, so one long job cannot hold up every other; at most four, the game's needs are small.
        int count = static_cast<int>(std::clamp(hw - 1, 2u, 4u));
        for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
    }
    // Jobs still queued are run before the threads are joined, so destruction lasts as long as
    // they do.
    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
    }

    void Push(std::shared_ptr<JobState> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            // Counted under the same lock as the push, so WaitAll cannot see zero while a job is
            // queued.
            ++outstanding_;
        }
        wake_.notify_one();
    }

    void WaitAll() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return outstanding_ == 0; });
    }

    int size() const { return static_cast<int>(workers_.size()); }

private:
    void Work() {
        for (;;) {
            std::shared_ptr<JobState> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, queue drained
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs without the pool's lock, so other workers can take jobs and this job can
            // schedule more.
            Run(*job);
            {
                std::lock_guard lock(mutex_);
                --outstanding_;
            }
            idle_.notify_all();
        }
    }

    static void Run(JobState& job) {
        try {
            if (job.work) job.work();
        } catch (const std::exception& e) {
            // Set before completed, so whoever sees the job completed also sees that it failed.
            job.failed = true;
            Debug::LogError(std::string("[JobSystem] A job failed: ") + e.what());
        } catch (...) {
            job.failed = true;
            Debug::LogError("[JobSystem] A job failed with an unknown exception.");
        }
        job.work = nullptr;  // release what it captured on the worker, not at some later poll
        {
            // Without this lock the store and notify could fall between a waiter's check and its
            // sleep, and it would never wake.
            std::lock_guard lock(job.mutex);
            job.completed.store(true, std::memory_order_release);
        }
        job.done.notify_all();
        LoopWake::Raise();  // a waiting frame loop polls the handle now
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::shared_ptr<JobState>> queue_;
    int outstanding_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

// An empty handle counts as completed and not failed.
bool JobHandle::IsCompleted() const { return !state_ || state_->completed.load(std::memory_order_acquire); }
bool JobHandle::HasFailed() const { return state_ && state_->failed.load(std::memory_order_acquire); }

// Returns for failed jobs too. Called inside a job, it blocks that worker until the other job
// ends.
void JobHandle::Complete() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->completed.load(std::memory_order_acquire); });
}

JobHandle JobSystem::Schedule(std::function<void()> job) {
    auto state = std::make_shared<JobState>();
    state->work = std::move(job);
    Pool().Push(state);
    return JobHandle(state);
}

int JobSystem::workerCount() { return Pool().size(); }
// Waits for queued and running jobs alike. A job must not call it: it counts itself and would wait
// forever.
void JobSystem::CompleteAll() { Pool().WaitAll(); }

}  // namespace engine
