#pragma once
#include <functional>
#include <memory>  // before Event.h, which needs it

#include "engine/base/Event.h"

namespace engine {

// What a window (or a headless stand-in) supplies to the frame loop. All calls are on the main thread.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    // Gather window and input events and deliver them (pointer and key handlers run here).
    virtual void PollInput() {}
    virtual void Render() {}
    virtual void Present() {}
    // Whether the platform can wait for its events; if not, an idle loop waits on LoopWake alone.
    virtual bool CanWaitForEvents() const { return false; }
    // Blocks until an event is pending (true), or `seconds` pass (false). A LoopWake raise counts as an event.
    virtual bool WaitForEvents(double /*seconds*/) { return false; }
    // Whether frames are seen (a minimised window shows nothing; its frames are neither rendered nor presented).
    virtual bool IsShowing() const { return true; }
    // Whether the last Render changed the picture.
    virtual bool PictureChanged() const { return false; }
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
    // Opens the log file in the data folder unless one is open already. With the real clock it idles: when
    // no frame is due (FrameDemand) it waits for an event, a LoopWake or the next deadline instead of stepping.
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

    // Seconds of the idle wait before this frame that went beyond the pacing: time the game spent waiting for
    // events, not drawing, and so no part of how long the frame took (0 when the loop did not idle).
    static double idleGapSeconds();
    // Raised on the main thread when Run begins (true) and ends (false) a wait for events.
    static Event<bool>& idleChanged();

    static bool isInFrame();
    // The thread that runs the game (the one that first used the engine, or that called Reset).
    static bool IsMainThread();

    // Back to a fresh engine: every scene unloaded, routines, hooks and engine event listeners dropped,
    // time at zero, timeScale 1, no platform. Used by the headless host between tests.
    static void Reset(bool manualClock);

private:
    static void StepFrame(bool catchUp);
};

}  // namespace engine
