/*
 * Keeps started routines in tasks_ and drives them from two passes per frame. Start runs a routine
 * at once up to its first wait; the wait's awaiter calls Suspend, which records in the task the
 * coroutine to resume and the condition. RunFramePass later asks Ready and calls Resume, while
 * end-of-frame waits are left to RunEndOfFramePass. Finish ends a task and destroys its coroutine
 * frames, but the task itself stays in the list until Compact runs with iterating_ at zero, so
 * indexes and references survive nested starts and stops.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// Runs when a coroutine ends. A child hands control straight to the coroutine awaiting it; the
// outermost one has no continuation, so the no-op handle returns control to the resume() call in
// Resume. The frame stays suspended at its end, which keeps done() and the stored exception
// readable until the frame is destroyed.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    std::coroutine_handle<> next = h.promise().continuation;
    return next ? next : std::noop_coroutine();
}

// The child inherits the task so that a wait inside it, however deep, reaches the same RoutineTask
// through its own promise. Returning the child's handle starts it immediately, without waiting for
// a pass.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    return child;
}

namespace detail {
void SuspendRoutine(Routine::Handle h, RoutineWaitKind kind, double seconds, std::function<bool()> predicate,
                    JobHandle job, std::shared_ptr<RoutineStatus> other) {
    RoutineScheduler::Instance().Suspend(h, kind, seconds, std::move(predicate), std::move(job), std::move(other));
}
}  // namespace detail

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler* instance = new RoutineScheduler;  // outlives every static object
    return *instance;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) {
        Debug::LogError("[Routine] Couldn't start an empty routine.");
        return {};
    }
    GameObject* go = owner ? owner->gameObject() : nullptr;
    if (!go || owner->destroyed_) {
        Debug::LogError("[Routine] Couldn't start a routine because its owner is destroyed.");
        return {};
    }
    if (!go->activeInHierarchy()) {
        Debug::LogError("[Routine] Couldn't start a routine because the game object '" + go->name() + "' is inactive.");
        return {};
    }
    // Ownership of the coroutine moves to the task only from here on; after the refusals above,
    // the routine parameter's destructor frees the frame.
    auto task = std::make_unique<RoutineTask>();
    task->root = routine.release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    task->owner = owner;
    task->status = std::make_shared<RoutineStatus>();
    // The task lives on the heap, so this reference holds even if the routine starts others and
    // tasks_ reallocates.
    RoutineTask& ref = *task;
    RoutineHandle handle(task->status);
    ++owner->routineCount_;
    tasks_.push_back(std::move(task));
    // The task must already be listed and counted, because the routine can call Stop or StopAll,
    // or run to its end, before this returns.
    Resume(ref);
    return handle;
}

void RoutineScheduler::Stop(Component* owner, const RoutineHandle& handle) {
    if (!handle.IsRunning()) return;
    for (auto& t : tasks_) {
        if (t->finished || t->status != handle.status()) continue;
        if (t->owner != owner) {
            Debug::LogWarning("[Routine] StopRoutine called on a component that does not own the routine.");
            return;
        }
        t->status->stopped = true;
        // A routine stopping itself is still on the call stack, so its frame can't be destroyed
        // yet. The flag set above makes Resume finish it at its next wait.
        if (!t->executing) Finish(*t, true);
        return;
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    ++iterating_;
    // Indexed with the size reread each time, since destroying a frame runs the destructors of its
    // locals, which may start routines and grow tasks_.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.owner != owner) continue;
        t.status->stopped = true;
        if (!t.executing) Finish(t, true);
    }
    --iterating_;
}

void RoutineScheduler::Suspend(Routine::Handle h, RoutineWaitKind kind, double seconds, std::function<bool()> predicate,
                               JobHandle job, std::shared_ptr<RoutineStatus> other) {
    RoutineTask* t = h.promise().task;
    if (!t) {
        Debug::LogError("[Routine] A routine waited without being started; it will not resume.");
        return;
    }
    // With nested routines this is the innermost one, so resuming goes directly to it and the
    // parents continue only as their children end.
    t->leaf = h;
    t->kind = kind;
    t->frame = Time::frameCount();
    t->predicate = std::move(predicate);
    t->job = std::move(job);
    t->other = std::move(other);
    switch (kind) {
        case RoutineWaitKind::GameTime:
            // Waiting 0.5 s at game time 2 s gives a deadline of 2.5 s in nanoseconds, and the
            // wait ends in the first eligible pass at or past it.
            t->deadline = Time::timeNanoseconds() + Time::ToNanoseconds(seconds);
            break;
        case RoutineWaitKind::RealTime:
            t->deadline = Time::unscaledTimeNanoseconds() + Time::ToNanoseconds(seconds);
            break;
        case RoutineWaitKind::EndOfFrame:
            t->endOfFramePass = endOfFramePass_;
            break;
        default:
            break;
    }
}

bool RoutineScheduler::Ready(RoutineTask& t) {
    if (t.kind == RoutineWaitKind::EndOfFrame) return false;
    // A wait begun in frame 10 is first tested in frame 11, even with zero seconds or a condition
    // that already holds. This also stops a looping routine from resuming twice in one frame.
    if (t.kind != RoutineWaitKind::None && Time::frameCount() <= t.frame) return false;
    switch (t.kind) {
        case RoutineWaitKind::None:
        case RoutineWaitKind::NextFrame:
            return true;
        case RoutineWaitKind::GameTime:
            return Time::timeNanoseconds() >= t.deadline;
        case RoutineWaitKind::RealTime:
            return Time::unscaledTimeNanoseconds() >= t.deadline;
        case RoutineWaitKind::Job:
            return t.job.IsCompleted();
        case RoutineWaitKind::OtherRoutine:
            return !t.other || !t.other->running;
        case RoutineWaitKind::Predicate:
            if (!t.predicate) return true;
            try {
                return t.predicate();
            } catch (const std::exception& e) {
                Debug::LogError(std::string("[Routine] A wait condition threw: ") + e.what());
            } catch (...) {
                Debug::LogError("[Routine] A wait condition threw.");
            }
            // A throwing condition ends the routine as stopped. The false result matters: the
            // frame is gone, so the caller must not resume it.
            Finish(t, true);
            return false;
        case RoutineWaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(RoutineTask& t) {
    // The old wait is cleared before resuming because the coroutine may record its next one
    // through Suspend during resume(); clearing afterwards would erase that.
    t.kind = RoutineWaitKind::None;
    t.predicate = nullptr;
    t.job = {};
    t.other.reset();
    t.executing = true;
    lastResumeFrame_ = Time::frameCount();
    ++iterating_;
    t.leaf.resume();
    --iterating_;
    t.executing = false;
    if (t.root.done()) {
        // Only the root's exception is checked, as a child's is rethrown into its awaiting parent
        // and gets here only if no parent catches it.
        if (std::exception_ptr e = t.root.promise().exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {}
            const std::string owner = t.owner && t.owner->gameObject() ? t.owner->gameObject()->name() : "?";
            Debug::LogError("[Routine] A routine of '" + owner + "' failed: " + what);
        }
        Finish(t, false);
    } else if (t.status->stopped) {
        Finish(t, true);
    }
}

void RoutineScheduler::Finish(RoutineTask& t, bool stopped) {
    // Destroying the frame below can run code that stops this same task again; the flag, set
    // before anything else, makes such a call harmless.
    if (t.finished) return;
    t.finished = true;
    ++finishedCount_;
    t.status->running = false;
    t.status->stopped = stopped;
    if (t.owner) --t.owner->routineCount_;
    t.predicate = nullptr;
    t.job = {};
    t.other.reset();
    // Destroying the outermost frame frees the whole chain: each awaited child is owned by its parent.
    if (Routine::Handle root = std::exchange(t.root, {})) root.destroy();
}

void RoutineScheduler::RunFramePass() {
    ++iterating_;
    // The count is fixed up front, so routines started during the pass, which Start has already
    // run once, aren't visited until the next one.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.executing) continue;
        if (Ready(t)) Resume(t);
    }
    --iterating_;
    Compact();
}

void RoutineScheduler::RunEndOfFramePass() {
    ++endOfFramePass_;
    ++iterating_;
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.executing || t.kind != RoutineWaitKind::EndOfFrame) continue;
        // A wait begun before pass 7 holds 6 and resumes in it; one begun during pass 7 holds 7
        // and is left for pass 8, so a loop on WaitForEndOfFrame runs once per frame.
        if (t.endOfFramePass < endOfFramePass_) Resume(t);
    }
    --iterating_;
    Compact();
}

bool RoutineScheduler::NeedsNextFrame() const {
    if (lastResumeFrame_ == Time::frameCount()) return true;
    for (const auto& t : tasks_) {
        if (t->finished) continue;
        switch (t->kind) {
            case RoutineWaitKind::GameTime:
            // Timed waits alone don't demand a frame; NextDeadline reports when they fall due.
            case RoutineWaitKind::RealTime:
                break;
            case RoutineWaitKind::Job:
                if (t->job.IsCompleted()) return true;  // its end may have woken the loop already
                break;
            case RoutineWaitKind::OtherRoutine:
                if (!t->other || !t->other->running) return true;
                break;
            default:
                return true;
        }
    }
    return false;
}

int64_t RoutineScheduler::NextDeadline() const {
    int64_t next = INT64_MAX;
    for (const auto& t : tasks_) {
        if (t->finished) continue;
        if (t->kind == RoutineWaitKind::RealTime) next = std::min(next, t->deadline);
        else if (t->kind == RoutineWaitKind::GameTime)
            next = std::min(next, Time::UnscaledNanosecondsAtGameTime(t->deadline));
    }
    return next;
}

// Finished tasks linger until compaction: five entries with two finished count as three.
size_t RoutineScheduler::runningCount() const { return tasks_.size() - finishedCount_; }

void RoutineScheduler::Compact() {
    // Erasing during a pass would shift the indexes in use and free tasks that callers up the
    // stack still reference.
    if (iterating_ > 0 || finishedCount_ == 0) return;
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return t->finished; });
    finishedCount_ = 0;
}

void RoutineScheduler::Clear() {
    lastResumeFrame_ = -1;
    ++iterating_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        tasks_[i]->status->stopped = true;
        Finish(*tasks_[i], true);
    }
    --iterating_;
    Compact();
}

}  // namespace engine
