#include "engine/core/FrameLoop.h"

#include <chrono>
#include <csignal>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/LoopWake.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

// An empty run marks a removed hook; the entry itself is erased later, when no walk over the list
// is under way.
struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> run;
};

struct LoopState {
    IPlatform* platform = nullptr;
    int targetFrameRate = 60;
    std::vector<Hook> hooks;
    int nextHookId = 1;
    std::vector<std::function<void()>> endOfFrame;
    bool inFrame = false;
    double idleGap = 0;
    Event<bool> idleChanged;
    std::thread::id mainThread = std::this_thread::get_id();
};

LoopState& L() {
    // Never deleted, so code that runs during static destruction can still use the state.
    static LoopState* state = new LoopState;
    return *state;
}

// Touch the state during static initialisation, on the thread that runs main(), so a worker that asks
// IsMainThread() first cannot claim the title.
[[maybe_unused]] const bool kMainThreadRecorded = (L(), true);

// Logs and swallows whatever f throws, so the remaining steps of the frame still run and Step gets
// to clear inFrame.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[FrameLoop] ") + what + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("[FrameLoop] ") + what + " failed with an unknown exception.");
    }
}

void RunHooks(FramePhase phase) {
    LoopState& l = L();
    // Hooks added while this runs wait for the next frame; removed ones are skipped.
    const size_t n = l.hooks.size();
    for (size_t i = 0; i < n && i < l.hooks.size(); ++i) {
        if (l.hooks[i].phase != phase || !l.hooks[i].run) continue;
        // The copy also survives a reallocation of the list when the hook adds another one.
        std::function<void()> run = l.hooks[i].run;  // the hook may remove itself
        Guarded("A per-frame hook", run);
    }
}

// Ctrl+C or a polite kill ends the game through the normal quit path (OnApplicationQuit saves);
// a second signal gets the default action, so a stuck game can still be stopped.
extern "C" void RequestQuitOnSignal(int) { Application::Quit(); }

// Held as a local of Run, so the earlier handlers come back only after Shutdown has finished.
struct QuitSignals {
    struct sigaction previousInt {
    }, previousTerm{};
    QuitSignals() {
        struct sigaction action {};
        action.sa_handler = RequestQuitOnSignal;
        // The reset applies to each signal separately: after one SIGINT, a first SIGTERM still
        // goes through the handler.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }
    ~QuitSignals() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
};

bool Showing() {
    IPlatform* platform = L().platform;
    return !platform || platform->IsShowing();
}

using Clock = std::chrono::steady_clock;

// Waits for an event, a LoopWake raise or `until`, whichever comes first, in slices short enough that a
// quit asked for by a signal is seen within a quarter of a second.
void WaitForEvents(Clock::time_point until) {
    IPlatform* platform = L().platform;
    const bool platformWaits = platform && platform->CanWaitForEvents();
    while (!Application::IsQuitRequested()) {
        const auto now = Clock::now();
        if (now >= until) return;
        const auto slice = std::min(until, now + std::chrono::milliseconds(250));
        if (platformWaits) {
            if (platform->WaitForEvents(std::chrono::duration<double>(slice - now).count())) return;
        } else if (LoopWake::WaitUntil(slice)) {
            return;
        }
    }
}

// The clock time at which the frame FrameDemand asks for is due; max() when only an event can ask.
Clock::time_point DueTime() {
    const std::optional<int64_t> due = FrameDemand::NextFrameDue(Showing());
    if (!due) return Clock::time_point::max();
    const int64_t ahead = *due - Time::ToNanoseconds(Time::realtimeSinceStartup());
    return Clock::now() + std::chrono::nanoseconds(std::max<int64_t>(0, ahead));
}

}  // namespace

// A catch-up frame follows an idle wait: it takes the whole gap as its time step (timers due in it fire)
// but leaves the input queued and draws nothing; the frame right after it, with a step of next to nothing,
// delivers the input. So an animation that input starts does not begin with the gap as its first step.
void FrameLoop::StepFrame(bool catchUp) {
    LoopState& l = L();
    if (l.inFrame) {
        Debug::LogError("[FrameLoop] Step was called from inside a frame; ignored.");
        return;
    }
    l.inFrame = true;
    ObjectRegistry& objects = ObjectRegistry::Instance();
    RoutineScheduler& routines = RoutineScheduler::Instance();

    Time::BeginFrame();
    FrameDemand::BeginFrame();
    if (l.platform && !catchUp) Guarded("Platform input", [&] { l.platform->PollInput(); });
    RunHooks(FramePhase::Input);
    objects.RunStarts();
    objects.RunUpdates();
    RunHooks(FramePhase::Update);
    routines.RunFramePass();
    objects.RunLateUpdates();
    RunHooks(FramePhase::LateUpdate);

    routines.RunEndOfFramePass();
    std::vector<std::function<void()>> actions = std::move(l.endOfFrame);
    l.endOfFrame.clear();
    for (auto& action : actions) Guarded("An end-of-frame action", action);
    RunHooks(FramePhase::EndOfFrame);
    SceneManager::ProcessEndOfFrame();
    objects.ProcessDestroys();
    std::erase_if(l.hooks, [](const Hook& h) { return !h.run; });

    if (!catchUp && Showing()) {
        RunHooks(FramePhase::Render);
        if (l.platform) {
            Guarded("Rendering", [&] { l.platform->Render(); });
            Guarded("Presenting", [&] { l.platform->Present(); });
            if (l.platform->PictureChanged()) FrameDemand::RequestFrame();
        }
    }
    l.inFrame = false;
}

void FrameLoop::Step() { StepFrame(false); }

void FrameLoop::Run() {
    if (Debug::logFile().empty()) Application::OpenLogFile();
    Debug::Log("[Application] " + Application::productName() + " " + Application::version() + " running, data in " +
               Application::persistentDataPath().string());
    QuitSignals signals;
    LoopState& l = L();
    auto next = Clock::now();
    while (!Application::IsQuitRequested()) {
        LoopWake::Take();  // what happened before this frame's polls is seen by them
        Step();
        l.idleGap = 0;
        if (Time::manualClock()) continue;
        const int fps = l.targetFrameRate;
        auto now = Clock::now();
        if (fps > 0) {
            next += std::chrono::nanoseconds(1'000'000'000LL / fps);
            // After a long stall start pacing afresh instead of racing to catch up.
            if (next < now - std::chrono::milliseconds(250)) next = now;
        } else {
            next = now;
        }
        const auto due = DueTime();
        if (due <= next || LoopWake::Take()) {
            std::this_thread::sleep_until(next);
            continue;
        }
        l.idleChanged.Invoke(true);
        WaitForEvents(std::max(due, next));
        l.idleChanged.Invoke(false);
        now = Clock::now();
        if (now > next) {
            l.idleGap = std::chrono::duration<double>(now - next).count();
            next = now;
            LoopWake::Take();
            StepFrame(true);
            l.idleGap = 0;
        }
    }
    Shutdown();
}

void FrameLoop::Shutdown() {
    // Sent while the scenes are still loaded, so components can save from live objects before
    // OnDestroy runs.
    ObjectRegistry::Instance().BroadcastQuit();
    SceneManager::UnloadAll();
    ObjectRegistry::Instance().ProcessDestroys();
}

void FrameLoop::SetPlatform(IPlatform* platform) { L().platform = platform; }
IPlatform* FrameLoop::platform() { return L().platform; }

void FrameLoop::UseManualClock(bool manual) { Time::SetManualClock(manual); }
bool FrameLoop::usesManualClock() { return Time::manualClock(); }
void FrameLoop::AdvanceClock(double seconds) {
    if (!Time::manualClock()) {
        Debug::LogWarning("[FrameLoop] AdvanceClock needs the manual clock; ignored.");
        return;
    }
    Time::AdvanceManualClock(Time::ToNanoseconds(seconds));
}

void FrameLoop::SetTargetFrameRate(int framesPerSecond) { L().targetFrameRate = framesPerSecond; }
int FrameLoop::targetFrameRate() { return L().targetFrameRate; }

int FrameLoop::AddPerFrameHook(FramePhase phase, std::function<void()> hook) {
    if (!hook) return 0;
    LoopState& l = L();
    int id = l.nextHookId++;
    l.hooks.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void FrameLoop::RemovePerFrameHook(int id) {
    // Cleared in place (not erased) so a frame walking the list is not disturbed.
    for (Hook& h : L().hooks)
        if (h.id == id) h.run = nullptr;
    // Inside a frame the emptied entry is left for Step to erase. An unknown id matches nothing
    // and is ignored.
    if (!L().inFrame) std::erase_if(L().hooks, [](const Hook& h) { return !h.run; });
}

void FrameLoop::RunAtEndOfFrame(std::function<void()> action) {
    if (action) L().endOfFrame.push_back(std::move(action));
}

double FrameLoop::idleGapSeconds() { return L().idleGap; }
Event<bool>& FrameLoop::idleChanged() { return L().idleChanged; }

bool FrameLoop::isInFrame() { return L().inFrame; }
bool FrameLoop::IsMainThread() { return std::this_thread::get_id() == L().mainThread; }

void FrameLoop::Reset(bool manualClock) {
    LoopState& l = L();
    if (l.inFrame) {
        Debug::LogError("[FrameLoop] Reset was called from inside a frame; ignored.");
        return;
    }
    RoutineScheduler::Instance().Clear();
    SceneManager::UnloadAll();
    SceneManager::ClearSceneList();
    ObjectRegistry::Instance().ProcessDestroys();
    ObjectRegistry::Instance().Clear();
    l.hooks.clear();
    l.endOfFrame.clear();
    l.platform = nullptr;
    l.targetFrameRate = 60;
    l.idleGap = 0;
    l.idleChanged.RemoveAllListeners();
    FrameDemand::Reset();
    l.mainThread = std::this_thread::get_id();
    Time::Reset(manualClock);
    Application::ResetQuitRequest();
    Application::ResetPauseState();
    Application::pauseChanged().RemoveAllListeners();
    Application::focusChanged().RemoveAllListeners();
    SceneManager::sceneLoaded().RemoveAllListeners();
    SceneManager::sceneUnloaded().RemoveAllListeners();
    SceneManager::activeSceneChanged().RemoveAllListeners();
}

}  // namespace engine
