#pragma once
#include <cstddef>
#include <functional>

namespace StandardModule::Utils {

// Hands actions from any thread to the main thread, where they run in a later frame, oldest first.
// Enqueue is safe from any thread; RunPending runs on the main thread only.
class MainThreadDispatcher {
public:
    using Action = std::function<void()>;

    static void Enqueue(Action action);
    // Runs queued actions until none is left, including those queued while running; returns how many ran.
    // An action that throws is logged and the rest still run.
    static size_t RunPending();
    static size_t PendingCount();
};

}  // namespace StandardModule::Utils
