#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace StandardModule {

// The platform-side watchdog of the main thread. A thread of its own checks that the main thread keeps
// finishing frames (FrameFinished); when none has finished for the timeout it logs a warning at once
// (so a hang that never ends still leaves a line) and holds a report until the main thread collects it
// with GetReport and confirms with ReportSent. One report per stall.
class NativeSupervisor {
public:
    static constexpr double kDefaultTimeoutSeconds = 5.0;
    static constexpr const char* kTimeoutSetting = "/diagnostics/anrTimeoutSeconds";

    // The platform bridge: "create", "start", "getReport" (the report text or ""), "reportSent", "stop".
    static std::string Call(std::string_view operation);

    // Timeout from the deployment setting, or the default; a fresh state (no report, no stall).
    static void Create();
    static void Create(std::chrono::milliseconds timeout);
    // Starts the watchdog thread (creating first if needed); the main thread counts as alive from now.
    static void Start();
    static std::string GetReport();
    static void ReportSent();
    // Stops and joins the watchdog thread.
    static void Stop();

    // Main thread, once per frame.
    static void FrameFinished();
    // While paused the app draws no frames on purpose: not a stall.
    static void SetPaused(bool paused);
    // Nor while the frame loop waits for events because no frame is due.
    static void SetIdle(bool idle);

    static bool IsRunning();
    static std::chrono::milliseconds timeout();
    static uint64_t stallsDetected();
};

}  // namespace StandardModule
