#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/base/LoopWake.h"

namespace services {

// The outcome of an asynchronous service call, filled in off the main thread and polled from it.
// Exactly one of completed-with-result, canceled and faulted (with a message) ends it.
template <class T>
class ServiceTask {
public:
    struct State {
        std::mutex mutex;
        std::atomic<bool> done{false};
        bool canceled = false;
        bool faulted = false;
        std::string exception;
        // Value-initialised, so Result() on an unfinished, faulted or canceled task returns a
        // default T, which is why T must be default-constructible.
        T result{};
    };

    ServiceTask() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return state_->done.load(std::memory_order_acquire); }
    bool IsCanceled() const {
        return Read([](const State& s) { return s.canceled; });
    }
    bool IsFaulted() const {
        return Read([](const State& s) { return s.faulted; });
    }
    std::string Exception() const {
        return Read([](const State& s) { return s.exception; });
    }
    T Result() const {
        return Read([](const State& s) { return s.result; });
    }

    void SetResult(T result) const {
        {
            std::lock_guard lock(state_->mutex);
            state_->result = std::move(result);
        }
        Done();
    }
    void SetFaulted(std::string exception) const {
        {
            std::lock_guard lock(state_->mutex);
            state_->faulted = true;
            state_->exception = std::move(exception);
        }
        Done();
    }
    void SetCanceled() const {
        {
            std::lock_guard lock(state_->mutex);
            state_->canceled = true;
        }
        Done();
    }

private:
    void Done() const {
        state_->done.store(true, std::memory_order_release);
        engine::LoopWake::Raise();  // the main thread polls for it
    }
    template <class F>
    auto Read(F f) const {
        std::lock_guard lock(state_->mutex);
        return f(*state_);
    }
    std::shared_ptr<State> state_;
};

}  // namespace services
