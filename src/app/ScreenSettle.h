#pragma once

namespace lexigrid {

// Whether the game screen has come to rest: no one-shot animation is running (tweens, animator
// states), and the top bar's progress has reached its value. Looping animations never end and do not
// count. What a screenshot waits for, so it shows the screen as a player looking at it sees it.
class ScreenSettle {
public:
    static bool AtRest();
};

}  // namespace lexigrid
