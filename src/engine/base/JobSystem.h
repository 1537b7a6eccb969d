#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct JobState;

// Handle to a scheduled job. The main thread polls IsCompleted() (or a routine awaits the handle);
// nothing on a frame ever blocks on a job. An empty handle counts as completed.
class JobHandle {
public:
    JobHandle() = default;
    explicit JobHandle(std::shared_ptr<JobState> state) : state_(std::move(state)) {}

    bool IsValid() const { return static_cast<bool>(state_); }
    bool IsCompleted() const;
    // The job threw; the exception was logged and the job counts as completed.
    bool HasFailed() const;
    // Blocks until the job is done. For shutdown and tests, never during a frame.
    void Complete() const;

private:
    std::shared_ptr<JobState> state_;
};

// A small pool of worker threads for background work (word-list parsing, loading). Jobs must not touch
// engine objects, nor wait for other jobs; they hand results back through what they capture, read once
// the handle completes.
class JobSystem {
public:
    static JobHandle Schedule(std::function<void()> job);
    static int workerCount();
    // Waits for every queued and running job (tests, shutdown).
    static void CompleteAll();
};

}  // namespace engine
