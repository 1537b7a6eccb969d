#pragma once
#include "engine/base/Vector.h"
#include "engine/core/Component.h"

namespace lexigrid {

// A box placed on the portrait canvas that stays whole on any other: it keeps its place relative to the
// canvas's centre and is scaled down, whole, where the canvas is shorter than it (landscape).
class PortraitFit : public engine::Component {
public:
    static constexpr float kMargin = 24;

    // The height a box centred on a canvas of that height may take, clear of the banner's band and a
    // margin at either edge, and how far up its centre moves to stay clear.
    struct Room {
        float height = 0, shift = 0;
    };
    static Room Free(float canvasHeight);
    // The scale that fits `height` into the room (1 when it fits).
    static float ScaleFor(float height, const Room& room);

protected:
    void LateUpdate() override;

private:
    bool centred_ = false;
    engine::Vector2 offset_;  // the box's centre from the canvas's centre (y up), unscaled
};

}  // namespace lexigrid
