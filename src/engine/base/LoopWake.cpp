/*
 * A single mutex-guarded flag joins the threads that raise to the loop that waits: Raise sets it
 * and wakes the waiter, and WaitUntil or Take reads and clears it in one step.
 */
#include "engine/base/LoopWake.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct WakeState {
    std::mutex mutex;
    std::condition_variable raised;
    bool pending = false;
    std::function<void()> forwarder;
};

// Allocated once and never deleted, so a thread still raising during static destruction finds a
// live mutex.
WakeState& W() {
    static WakeState* state = new WakeState;
    return *state;
}

}  // namespace

void LoopWake::Raise() {
    WakeState& w = W();
    std::lock_guard lock(w.mutex);
    // One forwarded wake per wait is enough: a burst of raises (jobs finishing together) sends one.
    if (!std::exchange(w.pending, true) && w.forwarder) w.forwarder();
    w.raised.notify_all();
}

// Raise calls the forwarder with this mutex held, so a forwarder that calls back into LoopWake
// would deadlock.
void LoopWake::SetForwarder(std::function<void()> forwarder) {
    WakeState& w = W();
    std::lock_guard lock(w.mutex);
    w.forwarder = std::move(forwarder);
}

bool LoopWake::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    WakeState& w = W();
    std::unique_lock lock(w.mutex);
    w.raised.wait_until(lock, deadline, [&] { return w.pending; });
    return std::exchange(w.pending, false);
}

bool LoopWake::Take() {
    WakeState& w = W();
    std::lock_guard lock(w.mutex);
    return std::exchange(w.pending, false);
}

}  // namespace engine
