#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "services/AdNetwork.h"

namespace StandardModule {

// Which devices never start the ad SDK.
struct DeviceExclusionSettings {
    std::vector<std::string> excludedDevices;  // lower-case model names or parts of them
    int64_t memoryThreshold = 0;               // MB; 0: no limit
    int32_t minimumSdkVersion = 0;             // 0: no limit
};

// The advertising values of assets/data/ad_settings.json (what a scene editor would hold): unit ids per
// network, the simulated network, the panels' countdowns and looks, and the device exclusion.
struct AdUnitSettings {
    struct Units {
        std::string banner, interstitial, rewarded;
    };
    std::string mediationNetwork = "SimulatedMediation";
    Units mediationUnits{"sim-banner-main", "sim-interstitial-main", "sim-rewarded-main"};
    std::string directNetwork = "SimulatedDirect";
    Units directUnits;
    services::AdNetworkSettings network;
    double interstitialCloseSeconds = 5;
    double rewardedSeconds = 15;
    float bannerHeight = 150;
    DeviceExclusionSettings deviceExclusion;
    engine::Color background = engine::Color::FromHex("#1f2430"), text = engine::Color::FromHex("#f4efe6"),
                  accent = engine::Color::FromHex("#e8505b");
    int titleSize = 72, textSize = 44;

    // The file's values over the defaults; the deployment settings' /services/adServerUrl as the server.
    static AdUnitSettings Load();
};

}  // namespace StandardModule
