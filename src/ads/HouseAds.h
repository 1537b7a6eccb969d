#pragma once
#include <string>

#include "ads/AdPanel.h"
#include "ads/AdUnitSettings.h"

namespace StandardModule {

// The maker's own ads, from the resources "Ads/MoskBannerBottom", "Ads/MoskBannerTop" and
// "Ads/MoskInterstitial" (title, text and colours).
class HouseAds {
public:
    static AdPanel::Content Load(const std::string& resource, const AdUnitSettings& settings);
    static std::string BannerResource(BannerAdPosition position) {
        return position == BannerAdPosition::Top ? "MoskBannerTop" : "MoskBannerBottom";
    }
};

}  // namespace StandardModule
