#pragma once
#include <array>
#include <filesystem>
#include <memory>  // before Event.h, which needs it

#include "engine/base/Event.h"
#include "engine/core/Component.h"

namespace StandardModule {

// Sets the engine's target frame rate every frame: the full 60 normally, a lower cap while power saving, a
// still lower one a few seconds after the player's last action, and a temporary cap on request (the window
// in the background). It measures the frame rate it gets, switches power saving on when the machine
// repeatedly falls short, and takes the battery samples. The first controller is the instance; a later one
// disables itself.
class FrameRateController : public engine::Component {
public:
    static constexpr int AVERAGE_FRAMES = 60;
    static constexpr int kFullRate = 60;

    // The scene's values (assets/data/frame_rate.json sets them on the game's controller).
    int powersaveFpsCap = 30;
    bool forcePowerSave = false;
    bool allowAutoSave = false;
    int autoSaveThreshold = 50;
    int countBeforeActivation = 15;
    float countResetCooldown = 25;
    bool allowSleepMode = false;
    int secondsUntilSleep = 5;
    int sleepFpsCap = 15;
    int tempPowersaveFps = 15;

    std::array<float, AVERAGE_FRAMES> frameTimes{};
    std::array<float, AVERAGE_FRAMES> last60frameTimes{};
    int frameCounter = 0;
    int timesBelowTargetFramerate = 0;
    float timeUntilThresholdReset = 0;
    bool forceTempPowersave = false;
    float lastTrackedAction = 0;

    static FrameRateController* Instance();
    static engine::Event<>& onPowersaveThresholdReached();
    static bool PowerSavingEnabled();
    int GetCurrentFpsTarget() const;
    // Frames per second over the recent 60-frame averages; 0 before any was taken (or without an instance).
    static float CurrentFrameRate();
    static void SetTempPowersave(bool enabled, int frameRate);
    // The player did something: the full rate holds for secondsUntilSleep after now + bonusDelay seconds.
    static void TrackedAction(float bonusDelay);

    // Reads the scene's values from a settings file; missing or mistyped entries keep their values.
    bool LoadSettings(const std::filesystem::path& file);
    // What the game's controller reads its values from.
    static std::filesystem::path SettingsFile();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float RecordFrameTime(float seconds);
    void JudgeMeasurement(float sum);
    void FollowWindow();

    bool _powerSaveEnabled = false;
    int focusListener_ = 0, pauseListener_ = 0;
};

}  // namespace StandardModule
