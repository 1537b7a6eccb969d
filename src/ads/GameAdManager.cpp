#include "ads/GameAdManager.h"

#include <string>

#include "engine/core/Object.h"
#include "framework/LexigridGameManager.h"
#include "framework/RemoteValues.h"

namespace lexigrid {

GameAdManager* GameAdManager::Existing() { return engine::FindObjectOfType<GameAdManager>(); }

void GameAdManager::showLoadedInterstitials(int gameState) {
    if (skipInterstitial) {
        skipInterstitial = false;
        engine::Debug::Log("Skipping interstitial this one time because the user opted to watch a rewarded ad");
        return;
    }
    const int32_t level = unlockedLevel ? unlockedLevel() : 0;
    const int32_t showAdsLevel = Settings().showAdsLevel;
    if (level <= showAdsLevel) {
        engine::Debug::Log("Not showing interstitial because unlocked level " + std::to_string(level) +
                           " is less than showAdsLevel " + std::to_string(showAdsLevel));
        return;
    }
    MoskGameAdManager::showLoadedInterstitials(gameState);
}

void GameAdManager::showLoadedInterstitialsOnAppPause(int gameState) {
    if (Settings().showAdOnAppPause) showLoadedInterstitials(gameState);
}

StandardModule::AdSettings GameAdManager::RemoteSettings() const {
    StandardModule::AdSettings s;
    // Only a manager that runs: asking for the instance would make one.
    auto* manager = dynamic_cast<MoskGameManager*>(StandardModule::IMoskGameManager::Current());
    if (!manager) return s;
    using StandardModule::RemoteValues;
    s.showAds = manager->showAds;  // decided once by InitGame, not a remote value itself
    s.adNetwork = RemoteValues::Int("adNetwork", s.adNetwork);
    s.timeBetweenInterstitials = RemoteValues::Int("timeBetweenInterstitials", s.timeBetweenInterstitials);
    s.showAdsLevel = RemoteValues::Int("showAdsLevel", s.showAdsLevel);
    s.showAdOnAppPause = RemoteValues::Bool("showAdOnAppPause", s.showAdOnAppPause);
    return s;
}

}  // namespace lexigrid
