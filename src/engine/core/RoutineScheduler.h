#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

// A started routine: the outermost coroutine, the innermost one currently suspended, and what it waits for.
struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    std::shared_ptr<RoutineStatus> status;
    RoutineWaitKind kind = RoutineWaitKind::None;
    int64_t deadline = 0;
    int64_t frame = 0;  // frame in which the wait began
    uint64_t endOfFramePass = 0;
    std::function<bool()> predicate;
    JobHandle job;
    std::shared_ptr<RoutineStatus> other;
    bool executing = false;
    bool finished = false;
};

// Engine-internal: runs every started routine from the frame loop. Main thread only.
class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(Component* owner, const RoutineHandle& handle);
    void StopAll(Component* owner);
    void Suspend(Routine::Handle h, RoutineWaitKind kind, double seconds, std::function<bool()> predicate,
                 JobHandle job, std::shared_ptr<RoutineStatus> other);

    void RunFramePass();       // after Update
    void RunEndOfFramePass();  // after LateUpdate
    size_t runningCount() const;
    // For the frame loop's idling: whether a routine needs the next frame (it resumed in this one, waits for
    // a frame, a condition tested per frame, or a job or routine that has already ended), and the earliest
    // unscaled-clock deadline of the timed waits (INT64_MAX: none).
    bool NeedsNextFrame() const;
    int64_t NextDeadline() const;
    void Clear();

private:
    bool Ready(RoutineTask& task);
    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task, bool stopped);
    void Compact();

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    int iterating_ = 0;
    uint64_t endOfFramePass_ = 0;
    size_t finishedCount_ = 0;
    int64_t lastResumeFrame_ = -1;
};

}  // namespace engine
