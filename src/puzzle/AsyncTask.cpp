#include "puzzle/AsyncTask.h"

#include <exception>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lexigrid {

namespace {

// Workers whose carrier went away before they finished (a scene change, shutdown). Like ordinary
// threads they may run to the end; the process joins them before it exits.
class OrphanedWorkers {
public:
    static OrphanedWorkers& Instance() {
        static OrphanedWorkers instance;
        return instance;
    }
    void Adopt(std::thread worker) {
        std::lock_guard<std::mutex> guard(lock);
        workers.push_back(std::move(worker));
    }
    ~OrphanedWorkers() {
        for (auto& w : workers)
            if (w.joinable()) w.join();
    }

private:
    std::mutex lock;
    std::vector<std::thread> workers;
};

}  // namespace

AsyncTask* AsyncTask::StartTask(std::shared_ptr<void> inData, Task task, Callback onFinishedCallback) {
    auto* carrier = engine::GameObject::Create("AsyncTask");
    auto* runner = carrier->AddComponent<AsyncTask>();
    runner->Run(std::move(inData), std::move(task), std::move(onFinishedCallback));
    return runner;
}

void AsyncTask::Run(std::shared_ptr<void> data, Task task, Callback callback) {
    OrphanedWorkers::Instance();  // constructed before any worker can outlive us
    ReleaseWorker();
    onFinishedCallback = std::move(callback);
    auto info = std::make_shared<TaskInfo>();
    taskInfo = info;
    worker = std::thread([info, data = std::move(data), task = std::move(task)]() mutable {
        std::shared_ptr<void> result;
        try {
            if (task) result = task(std::move(data));
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[AsyncTask] The task failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("[AsyncTask] The task failed with an unknown error.");
        }
        info->OutData = std::move(result);
        info->SetIsDone(true);
    });
}

void AsyncTask::Update() {
    if (!taskInfo || !taskInfo->IsDone()) return;
    // Exactly once, even if the callback throws: the state is cleared before it runs.
    auto result = std::move(taskInfo->OutData);
    taskInfo.reset();
    auto callback = std::move(onFinishedCallback);
    onFinishedCallback = nullptr;
    if (worker.joinable()) worker.join();  // the body has returned; this only reaps the thread
    engine::Destroy(gameObject());
    if (callback) callback(std::move(result));
}

void AsyncTask::OnDestroy() { ReleaseWorker(); }

AsyncTask::~AsyncTask() { ReleaseWorker(); }

void AsyncTask::ReleaseWorker() {
    if (worker.joinable()) OrphanedWorkers::Instance().Adopt(std::move(worker));
}

}  // namespace lexigrid
