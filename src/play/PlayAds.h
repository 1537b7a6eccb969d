#pragma once
#include "ads/GameAdManager.h"

namespace lexigrid {

// The running ad manager reading the player's level, or null when the game runs without one.
GameAdManager* PlayAdManager();

}  // namespace lexigrid
