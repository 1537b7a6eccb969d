#pragma once
#include <string>

#include "ads/AdSettings.h"

namespace StandardModule {

// What the ad events reach in the advertising manager (its event hooks) and read from it.
class AdEventHooks {
public:
    virtual ~AdEventHooks() = default;
    virtual AdSettings Settings() const = 0;
    virtual void OnInterstitialLoaded() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialDismissed() = 0;
    virtual void OnInterstitialFailedToShow() = 0;
    virtual void OnRewardedVideoLoaded() = 0;
    virtual void OnRewardedVideoReceivedReward() = 0;
    virtual void OnRewardedVideoDismissed() = 0;
    virtual void OnRewardedAdFailedToDisplay() = 0;
    virtual void OnBannerLoaded() = 0;
    virtual void OnBannerDestroyed() = 0;
};

}  // namespace StandardModule
