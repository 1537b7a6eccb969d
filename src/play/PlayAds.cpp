/*
 * Gives the ad manager its level callback if it has none yet; one already set stays.
 */
#include "play/PlayAds.h"

#include "play/Prefs.h"

namespace lexigrid {

GameAdManager* PlayAdManager() {
    GameAdManager* ads = GameAdManager::Existing();
    if (ads && !ads->unlockedLevel) ads->unlockedLevel = [] { return Prefs::unlockedLevel(); };
    return ads;
}

}  // namespace lexigrid
