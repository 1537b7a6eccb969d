#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "framework/TrustedClock.h"

namespace StandardModule {

// A network time read running on a thread of its own (its waits are long and must not hold up the
// engine's job workers). The main thread polls IsCompleted once per frame and then reads the result.
class TimeTask {
public:
    using TimePoint = TrustedClock::TimePoint;

    // Starts `read` at once; its exceptions make the task faulted.
    static std::shared_ptr<TimeTask> Run(std::function<TimePoint()> read);

    bool IsCompleted() const { return completed_.load(std::memory_order_acquire); }
    // Meaningful once completed.
    bool IsFaulted() const;
    bool IsCanceled() const { return false; }  // reads are bounded by their time-outs, never cancelled
    TimePoint Result() const;
    // The monotonic instant (TrustedClock::MonotonicNanoseconds) the answer came in.
    int64_t ReceivedAtNanoseconds() const;
    std::string Error() const;

private:
    mutable std::mutex mutex_;
    std::atomic<bool> completed_{false};
    TimePoint result_{};
    int64_t receivedAt_ = 0;
    std::string error_;
    bool faulted_ = false;
};

}  // namespace StandardModule
