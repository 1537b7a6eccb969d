#pragma once
#include <cstddef>
#include <functional>

#include "engine/core/Component.h"

namespace StandardModule::Utils {

// Hands actions from any thread to the main thread, where they run in a later frame, oldest first
// (in the order each thread queued them). The scene's first dispatcher becomes Instance and drains the
// queue every frame; a second one removes its own object.
class MainThreadDispatcher : public engine::Component {
public:
    using Action = std::function<void()>;

    // Any thread.
    static void Enqueue(Action action);
    static MainThreadDispatcher* Instance();

    // Main thread: runs queued actions until none is left, including those queued while running; returns
    // how many ran. An action that throws is logged and the rest still run.
    static size_t RunPending();
    static size_t PendingCount();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace StandardModule::Utils
