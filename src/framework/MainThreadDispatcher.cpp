/*
 * Keeps one process-wide queue of actions behind a mutex: Enqueue appends from whichever thread
 * calls it, and the registered dispatcher's Update drains it through RunPending. The instance
 * reference has no lock of its own, so only the main thread may touch it.
 */
#include "framework/MainThreadDispatcher.h"

#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/LoopWake.h"
#include "engine/core/ObjectRef.h"

namespace StandardModule::Utils {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<MainThreadDispatcher::Action> actions;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

engine::ObjectRef<MainThreadDispatcher> instance;  // main thread only

}  // namespace

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        q.actions.push_back(std::move(action));
    }
    // Raised once the action is in the queue, so a loop woken by it finds something to run.
    engine::LoopWake::Raise();
}

size_t MainThreadDispatcher::RunPending() {
    Queue& q = TheQueue();
    size_t ran = 0;
    std::deque<Action> batch;
    for (;;) {
        {
            std::lock_guard lock(q.mutex);
            if (q.actions.empty()) break;
            // The batch is empty whenever this is reached, so the swap takes the queued actions
            // and leaves an empty queue behind. Going round again picks up what those actions
            // queued.
            batch.swap(q.actions);
        }
        // Run outside the lock so that actions (and other threads) can enqueue meanwhile.
        for (; !batch.empty(); batch.pop_front(), ++ran) {
            try {
                batch.front()();
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("[MainThreadDispatcher] An action failed: ") + e.what());
            } catch (...) {
                engine::Debug::LogError("[MainThreadDispatcher] An action failed.");
            }
        }
    }
    return ran;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() { return instance.get(); }

void MainThreadDispatcher::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void MainThreadDispatcher::Update() {
    if (instance.get() == this) RunPending();
}

// A rejected duplicate is destroyed too; the test keeps it from clearing the registered
// dispatcher.
void MainThreadDispatcher::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

// Does not count actions that RunPending has already taken into its batch.
size_t MainThreadDispatcher::PendingCount() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

}  // namespace StandardModule::Utils
