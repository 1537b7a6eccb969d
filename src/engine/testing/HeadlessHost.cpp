/*
 * Drives the frame loop by hand for tests. The constructor resets process-wide engine state and
 * redirects the log and the data folder, the stepping methods move the clock and run frames, and
 * the destructor puts the log echo and other settings back. Log lines arrive through a listener in
 * a mutex-guarded store, which the query methods read. FrameLoop, Debug and Application are shared
 * by the whole process, so two hosts alive at once would overwrite each other's state.
 */
#include "engine/testing/HeadlessHost.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/JobSystem.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/EventSystem.h"

namespace engine {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(options) {
    FrameLoop::Reset(options_.manualClock);
    // Frame numbers start again at 0: keys and pointers of an earlier run must not reappear.
    Input::Reset();
    EventSystem::current().Reset();
    previousEcho_ = Debug::echo();
    Debug::SetEcho(options_.echoLog);
    // The lambda holds its own shared_ptr to the store and not `this`, so a late log call never
    // touches the host.
    listenerId_ = Debug::AddListener([store = logs_](LogType type, const std::string& line) {
        std::lock_guard lock(store->mutex);
        store->lines.push_back({type, line});
    });
    previousDataPath_ = Application::chosenPersistentDataPath();  // may be empty: keep the home folder untouched
    if (options_.temporaryDataFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lexigrid-host-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so `pattern` then holds the path of the
        // folder it created.
        if (mkdtemp(pattern.data())) {
            dataPath_ = pattern;
            Application::SetPersistentDataPath(dataPath_);
        }
    }
    if (dataPath_.empty()) dataPath_ = Application::persistentDataPath();
    Application::OpenLogFile();
}

HeadlessHost::~HeadlessHost() {
    JobSystem::CompleteAll();
    FrameLoop::Reset(false);
    Debug::SetLogFile({});
    Debug::RemoveListener(listenerId_);
    Debug::SetEcho(previousEcho_);
    if (options_.temporaryDataFolder && dataPath_ != previousDataPath_) {
        Application::SetPersistentDataPath(previousDataPath_);
        // With an error_code a failed removal is reported in `ec`; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dataPath_, ec);
    }
}

Scene* HeadlessHost::Boot(const std::string& name, SceneManager::Builder builder) {
    return SceneManager::LoadScene(name, std::move(builder), LoadSceneMode::Single);
}

Scene* HeadlessHost::Boot(const std::string& name) { return SceneManager::LoadScene(name, LoadSceneMode::Single); }

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame, so the frame already sees the new time. frameSeconds
        // is read again for each frame, so a change made during one counts from the next.
        if (FrameLoop::usesManualClock()) FrameLoop::AdvanceClock(options_.frameSeconds);
        FrameLoop::Step();
    }
}

void HeadlessHost::RunFor(double seconds) {
    const double step = options_.frameSeconds > 0 ? options_.frameSeconds : 1.0 / 60;
    // Rounds up to whole frames: 0.05 s in steps of 0.02 s is 2.5, so 3 frames. The small
    // subtraction absorbs rounding error, so a quotient of 120.0000000001 gives 120 frames and not
    // 121. Negative times end up as 0 frames below.
    const int64_t frames = std::llround(std::ceil(seconds / step - 1e-9));
    Step(static_cast<int>(std::max<int64_t>(frames, 0)));
}

bool HeadlessHost::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    // A last check, so a condition met by the final frame still counts; with maxFrames 0 it is the
    // only one.
    return condition();
}

void HeadlessHost::Advance(double seconds) { FrameLoop::AdvanceClock(seconds); }
void HeadlessHost::SetPlatform(IPlatform* platform) { FrameLoop::SetPlatform(platform); }
void HeadlessHost::Pause(bool paused) { Application::SetPaused(paused); }
void HeadlessHost::Quit() { FrameLoop::Shutdown(); }

// Returns a copy made under the lock, so the caller can loop over it while other threads keep
// logging.
std::vector<HeadlessHost::LogLine> HeadlessHost::logs() const {
    std::lock_guard lock(logs_->mutex);
    return logs_->lines;
}

// Takes no lock here: CountLogs locks the same mutex, which is not recursive.
bool HeadlessHost::HasLog(std::string_view substring) const { return CountLogs(substring) > 0; }

// Counts lines, not occurrences: a line containing the text twice adds 1, and an empty substring
// matches every line.
int HeadlessHost::CountLogs(std::string_view substring) const {
    std::lock_guard lock(logs_->mutex);
    int n = 0;
    for (const auto& line : logs_->lines)
        if (line.text.find(substring) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> HeadlessHost::problems() const {
    std::lock_guard lock(logs_->mutex);
    std::vector<std::string> found;
    for (const auto& line : logs_->lines)
        if (line.type != LogType::Log) found.push_back(line.text);
    return found;
}

void HeadlessHost::ClearLogs() {
    std::lock_guard lock(logs_->mutex);
    logs_->lines.clear();
}

}  // namespace engine
