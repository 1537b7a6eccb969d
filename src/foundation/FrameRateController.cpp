/*
 * Picks a target frame rate each frame and measures the rate achieved. Update notes input
 * activity, records the frame's time, hands the engine the target from GetCurrentFpsTarget and, on
 * every 60th recorded frame, passes the sum to JudgeMeasurement, which may switch power saving on
 * and so lower later targets. The static functions act on the one registered controller. Settings
 * must be loaded before Start, which copies two of them into the running state.
 */
#include "foundation/FrameRateController.h"

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/EventSystem.h"
#include "foundation/BatteryUsage.h"

namespace StandardModule {
namespace {

// Set by the first controller to wake. While it is empty, the static setters do nothing and the
// static getters return false, 0 or null.
engine::ObjectRef<FrameRateController> instance;

float Now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

// A missing key leaves the default silently; a value of the wrong type leaves it with a warning. A
// bool accepts only true or false, not 1 or 0.
template <class T>
void Take(const nlohmann::json& doc, const char* key, T& into) {
    const auto it = doc.find(key);
    if (it == doc.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) return void(into = it->get<bool>());
    } else {
        // Every number is read as a double and then cast, so 2.9 for an int setting becomes 2.
        if (it->is_number()) return void(into = static_cast<T>(it->get<double>()));
    }
    engine::Debug::LogWarning(std::string("[FrameRateController] Ignoring \"") + key + "\": not a " +
                              (std::is_same_v<T, bool> ? "true or false." : "number."));
}

}  // namespace

FrameRateController* FrameRateController::Instance() { return instance.get(); }

// The event belongs to no controller, so listeners can be added before one exists and stay when it
// is destroyed.
engine::Event<>& FrameRateController::onPowersaveThresholdReached() {
    static engine::Event<> listeners;
    return listeners;
}

bool FrameRateController::PowerSavingEnabled() { return instance && instance->_powerSaveEnabled; }

// The first match wins: the temporary cap, then sleep, then power saving. With secondsUntilSleep 5
// and the last action at 100 s, sleep begins at 105 s.
int FrameRateController::GetCurrentFpsTarget() const {
    if (forceTempPowersave) return tempPowersaveFps;
    if (allowSleepMode && Now() - lastTrackedAction >= static_cast<float>(secondsUntilSleep)) return sleepFpsCap;
    return PowerSavingEnabled() ? powersaveFpsCap : kFullRate;
}

float FrameRateController::CurrentFrameRate() {
    float sum = 0;
    int count = 0;
    if (FrameRateController* c = Instance())
        for (float average : c->last60frameTimes) {
            sum += average;
            // New averages enter at the back, so unfilled slots are leading zeros and are not
            // counted. 58 zeros, then 0.02 and 0.03, give 2 / 0.05 = 40.
            if (sum > 0) ++count;
        }
    // No measurement yet: 0, not 1 / (0 / 0).
    if (count == 0 || sum <= 0) return 0;
    return 1 / (sum / static_cast<float>(count));
}

// All callers share one flag and one rate, so the last call wins, including the one FollowWindow
// makes when focus or pause changes.
void FrameRateController::SetTempPowersave(bool enabled, int frameRate) {
    if (FrameRateController* c = Instance()) {
        c->forceTempPowersave = enabled;
        c->tempPowersaveFps = frameRate;
    }
}

void FrameRateController::TrackedAction(float bonusDelay) {
    // A bonus puts the time in the future, and max keeps a later, smaller one from shortening it:
    // a bonus of 10 at 100 s still stands at 110 after a plain action at 103 s.
    if (FrameRateController* c = Instance()) c->lastTrackedAction = std::max(c->lastTrackedAction, Now() + bonusDelay);
}

std::filesystem::path FrameRateController::SettingsFile() {
    return engine::Application::assetsPath() / "data" / "frame_rate.json";
}

bool FrameRateController::LoadSettings(const std::filesystem::path& file) {
    auto read = engine::JsonFile::ReadObject(file, "FrameRateController");
    if (!read) return false;
    const nlohmann::json& doc = *read;
    Take(doc, "powersaveFpsCap", powersaveFpsCap);
    Take(doc, "forcePowerSave", forcePowerSave);
    Take(doc, "allowAutoSave", allowAutoSave);
    Take(doc, "autoSaveThreshold", autoSaveThreshold);
    Take(doc, "countBeforeActivation", countBeforeActivation);
    Take(doc, "countResetCooldown", countResetCooldown);
    Take(doc, "allowSleepMode", allowSleepMode);
    Take(doc, "secondsUntilSleep", secondsUntilSleep);
    Take(doc, "sleepFpsCap", sleepFpsCap);
    Take(doc, "tempPowersaveFps", tempPowersaveFps);
    // True means the file was read, even if some entries were ignored.
    return true;
}

void FrameRateController::Awake() {
    if (instance && instance.get() != this) {
        SetEnabled(false);
        return;
    }
    instance = this;
}

// The scene's values are in by now.
void FrameRateController::Start() {
    timeUntilThresholdReset = countResetCooldown;
    _powerSaveEnabled = forcePowerSave;
    // A window behind others or minimised needs no full rate.
    focusListener_ = engine::Application::focusChanged().AddListener([this](bool) { FollowWindow(); });
    pauseListener_ = engine::Application::pauseChanged().AddListener([this](bool) { FollowWindow(); });
    // The listeners report only changes, so the window's present state is applied once here.
    FollowWindow();
}

// The listeners capture this and must go before the object does. A duplicate returns early, so it
// cannot clear the real instance.
void FrameRateController::OnDestroy() {
    if (instance.get() != this) return;
    engine::Application::focusChanged().RemoveListener(focusListener_);
    engine::Application::pauseChanged().RemoveListener(pauseListener_);
    instance.Reset();
}

void FrameRateController::FollowWindow() {
    SetTempPowersave(!engine::Application::isFocused() || engine::Application::isPaused(), tempPowersaveFps);
}

float FrameRateController::RecordFrameTime(float seconds) {
    float sum = 0;
    bool written = false;
    for (int i = 0; i < AVERAGE_FRAMES; ++i) {
        // The counter stays at 60 between the call that fills the last slot and the next one;
        // Update relies on that to judge once per 60 frames.
        if (frameCounter == AVERAGE_FRAMES) frameCounter = 0;
        if (i < AVERAGE_FRAMES - 1) frameTimes[i] = frameTimes[i + 1];
        // Without written, the increment below would make the next pass match too, and so on to
        // the end of the array.
        if (i == frameCounter && !written) {
            frameTimes[i] = seconds;
            ++frameCounter;
            written = true;
        }
        sum += frameTimes[i];
    }
    return sum;
}

void FrameRateController::JudgeMeasurement(float sum) {
    std::rotate(last60frameTimes.begin(), last60frameTimes.begin() + 1, last60frameTimes.end());
    last60frameTimes.back() = sum / AVERAGE_FRAMES;
    const int normalCap = _powerSaveEnabled ? powersaveFpsCap : kFullRate;
    if (engine::FrameLoop::targetFrameRate() < normalCap) return;  // a lower cap is in force: nothing to judge
    timeUntilThresholdReset -= sum;
    if (allowAutoSave && sum > 0 && AVERAGE_FRAMES / sum < static_cast<float>(autoSaveThreshold)) {
        // Equality fires the event once as the count passes the limit, not again for each further
        // slow measurement. With the default threshold of 50, a sum of 1.25 s is 48 fps and counts
        // as slow.
        if (++timesBelowTargetFramerate == countBeforeActivation) {
            onPowersaveThresholdReached().Invoke();
            _powerSaveEnabled = true;
        }
        timeUntilThresholdReset = countResetCooldown;
    }
    // The count is forgotten after countResetCooldown seconds of judged frames without a slow
    // measurement; power saving itself stays on.
    if (timeUntilThresholdReset <= 0) timesBelowTargetFramerate = 0;
}

void FrameRateController::Update() {
    if (engine::Input::lastActivityFrame() == engine::Time::frameCount()) TrackedAction(0);
    // The loop's wait for events is no part of a frame's time: an idle game is not a slow one. A frame counts
    // at least the paced interval, so the two frames of a wake from idle (the catch-up frame and the one
    // right after it) read as paced frames, not as a burst of fast ones.
    const double paced = 1.0 / std::max(1, engine::FrameLoop::targetFrameRate());
    // At a target of 60, a delta of 2.0 s with an idle gap of 1.99 s leaves 0.01 s, which is
    // recorded as the paced 0.0167 s.
    const double frame = engine::Time::unscaledDeltaTime() - engine::FrameLoop::idleGapSeconds();
    const float sum = RecordFrameTime(static_cast<float>(std::max(paced, frame)));
    // Set before judging, because JudgeMeasurement compares this target with the normal cap to
    // skip sleeping or background periods.
    engine::FrameLoop::SetTargetFrameRate(GetCurrentFpsTarget());
    if (frameCounter >= AVERAGE_FRAMES) JudgeMeasurement(sum);

    BatteryUsage::LogNewUpdate();
    // An idle loop waits for events, so the next battery sample has to ask for its own frame.
    if (auto next = BatteryUsage::NextSampleTime()) engine::FrameDemand::RequestFrameAt(*next);
}

}  // namespace StandardModule
