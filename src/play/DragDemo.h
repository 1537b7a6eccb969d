#pragma once
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/RectTransform.h"

namespace lexigrid {

class LexigridController;

// Teaches the drag on a new player's first board: a pointer slides over one word, again and again, until the
// player first touches the screen. It is shown on one board only (a stored setting says it was).
class DragDemo : public engine::Component {
public:
    static constexpr const char* KEY_DRAG_DEMO_SHOWN = "drag_demo_shown";

    engine::ObjectRef<engine::RectTransform> pointer;
    float slideSeconds = 1.2f, restSeconds = 0.6f;

    bool showing() const { return showing_; }

protected:
    void Update() override;

private:
    bool ReadyToShow(const LexigridController& c) const;
    void Stop();

    bool showing_ = false, done_ = false;
    float time_ = 0;
};

}  // namespace lexigrid
