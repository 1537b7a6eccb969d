/*
 * Drives the engine frame by frame. Step runs input, component updates, routines, end-of-frame
 * work and drawing in a fixed order; Run repeats it at a paced rate until a quit is requested,
 * then shuts down. The functions share one LoopState, whose inFrame flag refuses nested steps and
 * resets and delays the erasing of removed hooks. Hooks, end-of-frame actions and platform calls
 * run behind a guard that logs exceptions, so one that throws does not end the loop.
 */
#include "engine/core/FrameLoop.h"

#include <chrono>
#include <csignal>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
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
    // Starts at 1 because AddPerFrameHook returns 0 when it is given an empty function.
    int nextHookId = 1;
    std::vector<std::function<void()>> endOfFrame;
    bool inFrame = false;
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

}  // namespace

void FrameLoop::Step() {
    LoopState& l = L();
    if (l.inFrame) {
        Debug::LogError("[FrameLoop] Step was called from inside a frame; ignored.");
        return;
    }
    l.inFrame = true;
    ObjectRegistry& objects = ObjectRegistry::Instance();
    RoutineScheduler& routines = RoutineScheduler::Instance();

    Time::BeginFrame();
    if (l.platform) Guarded("Platform input", [&] { l.platform->PollInput(); });
    RunHooks(FramePhase::Input);
    objects.RunStarts();
    objects.RunUpdates();
    RunHooks(FramePhase::Update);
    routines.RunFramePass();
    objects.RunLateUpdates();
    RunHooks(FramePhase::LateUpdate);

    routines.RunEndOfFramePass();
    // Moved out because an action may queue another: push_back on the list being walked could
    // reallocate it. The new action lands in the member list and waits for the next frame.
    std::vector<std::function<void()>> actions = std::move(l.endOfFrame);
    l.endOfFrame.clear();
    for (auto& action : actions) Guarded("An end-of-frame action", action);
    RunHooks(FramePhase::EndOfFrame);
    SceneManager::ProcessEndOfFrame();
    objects.ProcessDestroys();
    // No hook walk is running here, so erasing is safe for the indices. A hook removed during the
    // Render phase below stays as an empty entry until a later erase.
    std::erase_if(l.hooks, [](const Hook& h) { return !h.run; });

    RunHooks(FramePhase::Render);
    if (l.platform) {
        Guarded("Rendering", [&] { l.platform->Render(); });
        Guarded("Presenting", [&] { l.platform->Present(); });
    }
    l.inFrame = false;
}

void FrameLoop::Run() {
    using Clock = std::chrono::steady_clock;
    // Opened before the first message, so that the start-up line below reaches the file too.
    if (Debug::logFile().empty()) Application::OpenLogFile();
    Debug::Log("[Application] " + Application::productName() + " " + Application::version() + " running, data in " +
               Application::persistentDataPath().string());
    QuitSignals signals;
    auto next = Clock::now();
    while (!Application::IsQuitRequested()) {
        Step();
        // Read again after each frame, so a changed rate takes effect at once.
        const int fps = L().targetFrameRate;
        if (fps <= 0 || Time::manualClock()) continue;
        // Counted from the previous deadline, not from now, so sleeping a little too long does not
        // add up. At 60 frames per second the step is 16,666,666 ns; a frame that takes 10 ms
        // sleeps for the remaining 6.7 ms or so. After a 100 ms stall the next frames run without
        // sleeping until the deadline is ahead again, while a 300 ms stall restarts the pacing
        // below.
        next += std::chrono::nanoseconds(1'000'000'000LL / fps);
        const auto now = Clock::now();
        // After a long stall start pacing afresh instead of racing to catch up.
        if (next < now - std::chrono::milliseconds(250)) next = now;
        std::this_thread::sleep_until(next);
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
    // nextHookId is not set back, so an id kept from before the reset can never remove a hook
    // added afterwards.
    l.hooks.clear();
    l.endOfFrame.clear();
    l.platform = nullptr;
    l.targetFrameRate = 60;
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
