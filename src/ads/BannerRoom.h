#pragma once
#include "engine/core/Component.h"

namespace lexigrid {

// Keeps the game screen clear of the banner: the screen it sits on is stretched over the canvas less
// the room a shown banner takes at the top or the bottom.
class BannerRoom : public engine::Component {
protected:
    void LateUpdate() override;

private:
    float top = -1, bottom = -1;
};

}  // namespace lexigrid
