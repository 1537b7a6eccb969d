#pragma once
#include <cstdint>
#include <functional>

#include "ads/MoskGameAdManager.h"

namespace lexigrid {

// The game's advertising rules on top of the framework's: the ad units of the network in use, no
// interstitial right after a rewarded video or at the first levels, and the app-resume interstitial only
// where it is switched on. The rewarded video: loadAvailableRewardedVideos, IsRewardedLoaded,
// showLoadedRewarded(coins) and OnRewardedVideoRewardGivenCallback.
class GameAdManager : public StandardModule::MoskGameAdManager<GameAdManager> {
public:
    bool skipInterstitial = false;  // the player just chose a rewarded video: skip the next interstitial once
    // The player's unlocked level; the game's progress lives above this folder. Unset reads as 0.
    std::function<int32_t()> unlockedLevel;

    // The running instance, or null: asking for Instance() would make one.
    static GameAdManager* Existing();

    void showLoadedInterstitials(int gameState) override;
    void showLoadedInterstitialsOnAppPause(int gameState);
    void RestartBannerAndinterstitialAds();
    void UseMediationAdIds();
    void UseDirectNetworkAdIds();

protected:
    void Awake() override;
    StandardModule::AdSettings RemoteSettings() const override;
};

}  // namespace lexigrid
