#pragma once
#include <cstdint>
#include <string>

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
    // "Frame 16.7 ms, 60.0 fps", from the frame-rate governor's measurements.
    static std::string FrameText();
    // "Clock +1 d 2 h": the tester's shift of the trusted clock.
    static std::string ClockText();

    engine::ObjectRef<engine::GameObject> panel;
    engine::ObjectRef<engine::Text> frameLabel, levelLabel, clockLabel;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine RefreshFrameText();
    void Refresh();
};

}  // namespace lexigrid
