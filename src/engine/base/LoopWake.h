#pragma once
#include <chrono>
#include <functional>

namespace engine {

// Ends the frame loop's wait for events early: worker threads raise it when what the main thread polls
// for has happened (a job finished, a network answer came, an action was queued for the main thread).
// A raise that comes before the wait begins is not lost: the wait then returns at once.
class LoopWake {
public:
    // Any thread (not from a signal handler).
    static void Raise();
    // A platform that waits on its own event queue is told through this as well (any thread; empty: none).
    // Installed and removed by the platform on the main thread; a removal waits for a running call to end.
    static void SetForwarder(std::function<void()> forwarder);

    // Main thread: waits until raised or the deadline passes; true when raised. Clears the raise.
    static bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Main thread: whether a raise is pending; clears it.
    static bool Take();
};

}  // namespace engine
