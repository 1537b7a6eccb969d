#pragma once
#include <functional>

namespace engine {

// What a window (or a headless stand-in) supplies to the frame loop. All calls are on the main thread.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    // Gather window and input events and deliver them (pointer and key handlers run here).
    virtual void PollInput() {}
    virtual void Render() {}
    virtual void Present() {}
};

// Points in a frame at which per-frame hooks run.
enum class FramePhase {
    Input,       // after PollInput, before Update
    Update,      // after every Update, before routines resume
    LateUpdate,  // after every LateUpdate
    EndOfFrame,  // after end-of-frame waits, before destruction (the save queue flushes here)
    Render,      // just before the platform renders (layout)
};

// The main loop. One frame (Step):
//   clock → platform input → Input hooks → Start (new components) → Update → Update hooks → routines →
//   LateUpdate → LateUpdate hooks → end-of-frame waits and actions → EndOfFrame hooks → scene loads and
//   destruction → Render hooks → platform Render → Present.
class FrameLoop {
public:
    static void Step();
    // Steps until Application::Quit() (or SIGINT/SIGTERM), paced to the target frame rate, then Shutdown().
    // Opens the log file in the data folder unless one is open already.
    static void Run();
    // OnApplicationQuit to every component, then every scene is unloaded (OnDestroy runs).
    static void Shutdown();

    static void SetPlatform(IPlatform* platform);  // null: nothing drawn (headless)
    static IPlatform* platform();

    // Manual clock: time moves only through AdvanceClock (tests, headless runs). Switching resets neither
    // frame count nor game time.
    static void UseManualClock(bool manual);
    static bool usesManualClock();
    static void AdvanceClock(double seconds);

    // Frames per second Run aims for; 0 or less: as fast as possible.
    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();

    // Runs every frame at `phase` until removed. Returns an id for RemovePerFrameHook.
    static int AddPerFrameHook(FramePhase phase, std::function<void()> hook);
    static void RemovePerFrameHook(int id);
    // Runs once at the end of the current frame (of the next one, when called between frames or from
    // an end-of-frame action).
    static void RunAtEndOfFrame(std::function<void()> action);

    static bool isInFrame();
    // The thread that runs the game (the one that first used the engine, or that called Reset).
    static bool IsMainThread();

    // Back to a fresh engine: every scene unloaded, routines, hooks and engine event listeners dropped,
    // time at zero, timeScale 1, no platform. Used by the headless host between tests.
    static void Reset(bool manualClock);
};

}  // namespace engine
