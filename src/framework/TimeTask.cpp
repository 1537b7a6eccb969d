/*
 * Runs a blocking time read on a detached thread and publishes its outcome to a polling thread.
 * The worker fills the fields under the mutex, sets the completed flag and then wakes the loop;
 * the getters lock the same mutex.
 */
#include "framework/TimeTask.h"

#include <thread>

#include "engine/base/LoopWake.h"

namespace StandardModule {

std::shared_ptr<TimeTask> TimeTask::Run(std::function<TimePoint()> read) {
    auto task = std::make_shared<TimeTask>();
    // Detached: the task object outlives whoever stops waiting for it, and each read ends by its time-outs.
    std::thread([task, read = std::move(read)] {
        TimePoint result{};
        std::string error;
        bool faulted = false;
        // An exception leaving a thread's function would terminate the program, so everything is
        // caught and kept as text.
        try {
            result = read();
        } catch (const std::exception& caught) {
            faulted = true;
            error = caught.what();
        } catch (...) {
            faulted = true;
            error = "unknown error";
        }
        // Stamped before taking the lock, right as the read ends.
        const int64_t at = TrustedClock::MonotonicNanoseconds();
        {
            std::lock_guard lock(task->mutex_);
            task->result_ = result;
            task->receivedAt_ = at;
            task->error_ = std::move(error);
            task->faulted_ = faulted;
        }
        // Must follow the field writes: whoever sees true through IsCompleted's acquire load also
        // sees them.
        task->completed_.store(true, std::memory_order_release);
        engine::LoopWake::Raise();
    }).detach();
    return task;
}

bool TimeTask::IsFaulted() const {
    std::lock_guard lock(mutex_);
    return faulted_;
}

TimeTask::TimePoint TimeTask::Result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

int64_t TimeTask::ReceivedAtNanoseconds() const {
    std::lock_guard lock(mutex_);
    return receivedAt_;
}

std::string TimeTask::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace StandardModule
