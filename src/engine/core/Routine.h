#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/base/JobSystem.h"

namespace engine {

class Component;
struct RoutineTask;

// A routine is a C++20 coroutine run by the frame loop on behalf of an owner component:
//
//     Routine Blink(Image* image) {
//         for (;;) { image->SetEnabled(!image->enabled()); co_await WaitForSeconds{0.5}; }
//     }
//     owner->StartRoutine(Blink(image));
//
// A routine does nothing until started (Component::StartRoutine) or awaited by another routine
// (`co_await Other();` runs Other inline and continues when it ends). Waits, all checked once per frame
// against absolute deadlines, and never satisfied in the frame in which they begin (except end-of-frame):
//   WaitForSeconds{s}          game time (stops while timeScale is 0); resumed after the Update pass
//   WaitForSecondsRealtime{s}  unscaled time
//   WaitUntil{pred}, WaitWhile{pred}   predicate tested once per frame
//   NextFrame{}                the next frame, after its Update pass
//   WaitForEndOfFrame{}        this frame, after every Update and LateUpdate, before rendering
//   a JobHandle or RoutineHandle  until the job completes / the routine ends or is stopped
// An exception escaping a routine is logged and ends that routine only; inside a chain it reaches the
// awaiting routine first, which may catch it.
// Give a routine what it needs as value parameters (they are copied into its frame). A capturing
// lambda's captures, and reference parameters, may be gone by the time the routine resumes.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;           // the started routine this frame runs under
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inline as part of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// What a started routine reports to whoever holds its handle.
struct RoutineStatus {
    bool running = true;
    bool stopped = false;  // ended by StopRoutine/StopAllRoutines or its owner's destruction
};

// Handle to a started routine (empty when the start was refused).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineStatus> status) : status_(std::move(status)) {}
    bool IsValid() const { return static_cast<bool>(status_); }
    bool IsRunning() const { return status_ && status_->running; }
    bool IsDone() const { return !IsRunning(); }
    bool WasStopped() const { return status_ && status_->stopped; }
    const std::shared_ptr<RoutineStatus>& status() const { return status_; }

private:
    std::shared_ptr<RoutineStatus> status_;
};

enum class RoutineWaitKind { None, NextFrame, GameTime, RealTime, Predicate, EndOfFrame, Job, OtherRoutine };

namespace detail {
// Records what the innermost suspended coroutine waits for; defined with the scheduler.
void SuspendRoutine(Routine::Handle h, RoutineWaitKind kind, double seconds = 0, std::function<bool()> predicate = {},
                    JobHandle job = {}, std::shared_ptr<RoutineStatus> other = {});
}  // namespace detail

struct WaitForSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::GameTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::Predicate, 0, predicate); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWaitKind::Predicate, 0, [p = predicate] { return !p || !p(); });
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

struct JobAwaiter {
    JobHandle job;
    bool await_ready() const noexcept { return job.IsCompleted(); }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWaitKind::Job, 0, {}, job); }
    void await_resume() const noexcept {}
};
inline JobAwaiter operator co_await(JobHandle job) { return JobAwaiter{std::move(job)}; }

struct RoutineHandleAwaiter {
    RoutineHandle other;
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWaitKind::OtherRoutine, 0, {}, {}, other.status());
    }
    void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(RoutineHandle other) { return RoutineHandleAwaiter{std::move(other)}; }

}  // namespace engine
