#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace StandardModule {

// The remote and experiment values the advertising rules read, with their registered defaults.
struct AdSettings {
    bool showAds = true;
    int32_t adNetwork = 0;  // 0: the mediation network; 1: the alternative network (no network ads)
    int32_t timeBetweenInterstitials = 14;
    int32_t showAdsLevel = 10;
    bool showAdOnAppPause = false;
    int32_t hideRewarded = 0;
    int32_t MaxAdRefetchDelay = 4;
    int32_t adRefreshLogic = 0;  // the experiment
    int32_t moskAdsVariant = 0;  // GetMoskAdsABC: 0 no house ads, 1 in the first 120 s of the first run
    std::vector<std::string> additionalExcludedDevices;
};

}  // namespace StandardModule
