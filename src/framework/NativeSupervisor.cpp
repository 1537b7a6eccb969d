/*
 * A background thread compares the age of the last finished frame with the timeout, while the main
 * thread moves that time forward. All state sits in one Watchdog, and its mutex guards each access
 * from either side. A stall becomes a report text that stays until ReportSent clears it, and no
 * other stall is recorded in the meantime. Create sets the timeout and clears the report, Start
 * launches the thread, and Stop ends it by changing the generation number.
 */
#include "framework/NativeSupervisor.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"

namespace StandardModule {
namespace {

using Clock = std::chrono::steady_clock;

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    // Holds the default in milliseconds, so Start also works when Create was never called.
    std::chrono::milliseconds timeout{static_cast<int64_t>(NativeSupervisor::kDefaultTimeoutSeconds * 1000)};
    uint64_t generation = 0;  // bumped by Stop; a watchdog thread runs for one generation only
    bool paused = false;
    bool idle = false;  // the frame loop waits for events: no frame is due, so none is late
    Clock::time_point lastFrame = Clock::now();
    uint64_t frames = 0;
    uint64_t reportedAtFrame = UINT64_MAX;  // the frame count of the stall already reported
    uint64_t stalls = 0;
    std::string report;

    // Joins the thread at program exit, because destroying a std::thread that is still joinable
    // terminates the process.
    ~Watchdog() { Stop(); }

    void Stop() {
        std::unique_lock lock(mutex);
        if (!thread.joinable()) return;
        ++generation;
        wake.notify_all();
        // Moving the handle out under the lock makes IsRunning false at once. The join has to
        // happen unlocked: Run needs the mutex to wake up and see the new generation, so joining
        // with it held would deadlock.
        std::thread running = std::move(thread);
        lock.unlock();
        running.join();
    }

    void Run(uint64_t mine) {
        std::unique_lock lock(mutex);
        while (generation == mine) {
            // Checks ten times per timeout within limits: 1000 ms gives 100 ms, the default 5000
            // ms is cut to 250 ms, and 20 ms is raised to 5 ms.
            auto poll = std::clamp(timeout / 10, std::chrono::milliseconds(5), std::chrono::milliseconds(250));
            wake.wait_for(lock, poll);
            if (generation != mine || paused || idle) continue;
            auto stalled = Clock::now() - lastFrame;
            // An unchanged frame count means the same stall, which is reported once however long
            // it lasts.
            if (stalled < timeout || reportedAtFrame == frames || !report.empty()) continue;
            reportedAtFrame = frames;
            ++stalls;
            char text[160];
            std::snprintf(text, sizeof text, "Main thread has not finished a frame for %.1f s (after frame %llu).",
                          std::chrono::duration<double>(stalled).count(), static_cast<unsigned long long>(frames));
            report = text;
            // Logging happens unlocked so that a slow log cannot block FrameFinished on the main
            // thread. The loop condition checks the generation again once the lock is back.
            lock.unlock();
            engine::Debug::LogWarning(std::string("[NativeSupervisor] ") + text);
            lock.lock();
        }
    }
};

Watchdog& TheWatchdog() {
    static Watchdog watchdog;
    return watchdog;
}

}  // namespace

std::string NativeSupervisor::Call(std::string_view operation) {
    if (operation == "create") Create();
    else if (operation == "start") Start();
    else if (operation == "getReport") return GetReport();
    else if (operation == "reportSent") ReportSent();
    else if (operation == "stop") Stop();
    else engine::Debug::LogWarning("[NativeSupervisor] Unknown operation \"" + std::string(operation) + "\".");
    return "";
}

void NativeSupervisor::Create() {
    double seconds = engine::AppConfig::GetDouble(kTimeoutSetting, kDefaultTimeoutSeconds);
    // Written as a negated range so that NaN, which fails every comparison, also falls back to the
    // default.
    if (!(seconds > 0.0 && seconds < 3600.0)) {
        engine::Debug::LogWarning(std::string("[NativeSupervisor] ") + kTimeoutSetting +
                                  " is out of range; using the default.");
        seconds = kDefaultTimeoutSeconds;
    }
    Create(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
}

void NativeSupervisor::Create(std::chrono::milliseconds timeout) {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    // A setting of 0.0004 s truncates to 0 ms in the caller and becomes 1 ms here.
    w.timeout = std::max(timeout, std::chrono::milliseconds(1));
    w.report.clear();
    w.lastFrame = Clock::now();
    // Lets a stall be reported even if no frame has finished since the previous report. The frame
    // and stall counts carry on.
    w.reportedAtFrame = UINT64_MAX;
    w.wake.notify_all();
}

void NativeSupervisor::Start() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    w.lastFrame = Clock::now();
    if (w.thread.joinable()) return;
    // The generation is copied while the lock is held, so a later Stop is certain to end this
    // thread and not a newer one.
    w.thread = std::thread([&w, mine = w.generation] { w.Run(mine); });
}

std::string NativeSupervisor::GetReport() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    return w.report;
}

void NativeSupervisor::ReportSent() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    w.report.clear();
}

void NativeSupervisor::Stop() { TheWatchdog().Stop(); }

void NativeSupervisor::FrameFinished() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    w.lastFrame = Clock::now();
    ++w.frames;
}

void NativeSupervisor::SetPaused(bool paused) {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    w.paused = paused;
    // Restarts the measurement on both edges, so time spent paused does not count as a stall after
    // resuming.
    w.lastFrame = Clock::now();
}

void NativeSupervisor::SetIdle(bool idle) {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    w.idle = idle;
    w.lastFrame = Clock::now();
}

bool NativeSupervisor::IsRunning() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    return w.thread.joinable();
}

std::chrono::milliseconds NativeSupervisor::timeout() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    return w.timeout;
}

uint64_t NativeSupervisor::stallsDetected() {
    Watchdog& w = TheWatchdog();
    std::lock_guard lock(w.mutex);
    return w.stalls;
}

}  // namespace StandardModule
