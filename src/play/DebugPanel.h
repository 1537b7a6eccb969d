#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace lexigrid {

// The tester's panel of a debug run (--debug): F12 shows and hides it. It shows the frame time and frame rate,
// starts any level (kept as the player's level only when the tester presses Keep) and moves the trusted clock
// by hours or days. Nothing of it exists in normal play.
class DebugPanel : public engine::Component {
public:
    // Set by the command line before the main scene is built.
    static bool enabled;
    // Builds the panel into the scene being built (hidden until F12); nothing unless enabled.
    static DebugPanel* Build();

    int levelToJump = 1;

    void Toggle();
    bool isShown() const;
    void StepLevel(int by);
    // Starts levelToJump as a regular level; Prefs.unlockedLevel stays as it was.
    void JumpToLevel();
    // Makes levelToJump the player's level.
    void KeepLevel();
    void ShiftClock(int64_t seconds);
    // Switches the stored "Debug_UseSystemTime": the daily challenge then follows the machine's local clock.
    void ToggleSystemTime();

    // Experiment overrides: the chosen experiment's value is set in the remote values' debug layer for this
    // run; only StoreOverrides keeps them (the setting "Debug_ExperimentOverrides", read by later debug runs).
    static constexpr const char* KEY_EXPERIMENT_OVERRIDES = "Debug_ExperimentOverrides";
    std::vector<std::string> experiments;
    size_t experimentIndex = 0;
    void StepExperiment(int by);
    void OverrideExperiment(int by);
    void ClearOverride();
    void StoreOverrides();
    // Puts the stored overrides in the debug layer (a debug run's start).
    static void LoadStoredOverrides();
    // "wordPlacementAlgo = 1 (debug)": the chosen experiment's value and the layer it comes from.
    std::string ExperimentText() const;

    // The active remote values, a page at a time: "key = value (layer)" a line.
    size_t valuesPage = 0, valuesPerPage = 12;
    void NextValuesPage();
    std::string ValuesText() const;
    static std::vector<std::string> RemoteKeys();
    // "Frame 16.7 ms, 60.0 fps", from the frame-rate governor's measurements.
    static std::string FrameText();
    // The frame text, and "Daily: system clock" while the daily challenge follows the machine's clock.
    static std::string StatusText();
    // "Clock +1 d 2 h": the tester's shift of the trusted clock.
    static std::string ClockText();

    engine::ObjectRef<engine::GameObject> panel;
    engine::ObjectRef<engine::Text> frameLabel, levelLabel, clockLabel, experimentLabel, valuesLabel, valuesTitle;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine RefreshFrameText();
    void Refresh();
};

}  // namespace lexigrid
