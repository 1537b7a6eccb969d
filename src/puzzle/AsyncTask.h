#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/LoopWake.h"
#include "engine/core/Component.h"

namespace lexigrid {

// Completion state shared by a job's worker thread and the main thread. OutData is written by the
// worker before it sets IsDone; the main thread reads it only after seeing IsDone, both under the lock.
class TaskInfo {
public:
    bool IsDone() const {
        std::lock_guard<std::mutex> guard(isDoneLock);
        return isDone;
    }
    void SetIsDone(bool done) {
        {
            std::lock_guard<std::mutex> guard(isDoneLock);
            isDone = done;
        }
        if (done) engine::LoopWake::Raise();  // the main thread polls for it
    }

    std::shared_ptr<void> OutData;

private:
    bool isDone = false;
    mutable std::mutex isDoneLock;
};

// Runs one job on its own thread and hands the result to a callback on the main thread: the
// component polls once per frame and, in the first frame after the job has finished, calls the
// callback and destroys its carrier object. A job that throws delivers null (the failure is logged).
class AsyncTask : public engine::Component {
public:
    using Task = std::function<std::shared_ptr<void>(std::shared_ptr<void>)>;
    using Callback = std::function<void(std::shared_ptr<void>)>;

    // Main thread only: a new object "AsyncTask" carrying the component, running the job.
    static AsyncTask* StartTask(std::shared_ptr<void> inData, Task task, Callback onFinishedCallback);

    // Typed convenience over the untyped runner.
    template <class In, class Out>
    static AsyncTask* StartTask(std::shared_ptr<In> inData,
                                std::function<std::shared_ptr<Out>(std::shared_ptr<In>)> task,
                                std::function<void(std::shared_ptr<Out>)> onFinishedCallback) {
        return StartTask(
            std::static_pointer_cast<void>(std::move(inData)),
            [task = std::move(task)](std::shared_ptr<void> in) -> std::shared_ptr<void> {
                return task(std::static_pointer_cast<In>(std::move(in)));
            },
            [callback = std::move(onFinishedCallback)](std::shared_ptr<void> out) {
                if (callback) callback(std::static_pointer_cast<Out>(std::move(out)));
            });
    }

    void Run(std::shared_ptr<void> data, Task task, Callback onFinishedCallback);

    ~AsyncTask() override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ReleaseWorker();

    std::shared_ptr<TaskInfo> taskInfo;
    Callback onFinishedCallback;
    std::thread worker;
};

}  // namespace lexigrid
