#pragma once
#include <string>

#include "play/ResultDialog.h"

namespace engine {
class GameObject;
}

namespace lexigrid {

// After a completed level: counts it, reports it, shows the words found and, in the timed game, the time
// used; next goes on to the feature introductions and the next level.
class WinDialog : public ResultDialog {
public:
    engine::ObjectRef<engine::GameObject> timedModeTimeGO;
    engine::ObjectRef<engine::Text> timedModeTimeText;

    void NextClick();
    void Bind(DialogParts& parts) override;

    // The milestone event a regular level counter earns, at most one per win, each sent once ever:
    // "Tutorial Complete" at 20, 40 and 80, "Level Up" (reached_level_13) at 13. Marks it sent.
    static void SendMilestoneEvent(int32_t levelCounter);
    // "m:ss" of a number of seconds (a leading minus when negative).
    static std::string ElapsedText(float seconds);

protected:
    void Start() override;
};

}  // namespace lexigrid
