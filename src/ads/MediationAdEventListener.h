#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "ads/AdEventHooks.h"
#include "engine/core/Component.h"
#include "services/AdNetwork.h"

namespace StandardModule {

class MediationController;

// Receives the mediation layer's ad events: reports them (Ad View, AdClick, ad_impression, the banner
// impressions summed per ten), passes them to the advertising manager's hooks, and loads again after a
// failure, later the more failures in a row.
class MediationAdEventListener : public engine::Component {
public:
    static constexpr const char* KEY_BANNER_IMPRESSIONS = "mediationBannerImpressions";
    static constexpr const char* KEY_BANNER_REVENUE = "mediationBannerRevenue";
    static constexpr const char* KEY_TOTAL_REVENUE = "mediationTotalAdRevenue";

    AdEventHooks* hooks = nullptr;
    MediationController* controller = nullptr;
    std::string platformName = "SimulatedMediation";

    // Seconds before the load after the n-th failure in a row.
    static double GetRetryDelay(int failures, int32_t adRefreshLogic, int32_t maxAdRefetchDelay);

    void OnAdLoaded(services::AdFormat format, const std::string& unitId, double revenue, const std::string& network);
    void OnAdLoadFailed(services::AdFormat format, const std::string& unitId, const std::string& error);
    void OnAdDisplayed(services::AdFormat format, const std::string& unitId, double revenue,
                       const std::string& network);
    void OnAdDisplayFailed(services::AdFormat format, const std::string& unitId, const std::string& error);
    void OnAdClicked(services::AdFormat format, const std::string& unitId, double revenue, const std::string& network);
    void OnAdHidden(services::AdFormat format);
    void OnRewardReceived(const std::string& unitId);
    // After the SDK initialised: a positive total of revenue goes to the attribution SDK as "adRev".
    static void ReportTotalRevenue();

    int failuresInARow(services::AdFormat format) const { return failures_[static_cast<size_t>(format)]; }

private:
    void RetryLoad(services::AdFormat format);
    void ReportImpression(services::AdFormat format, const std::string& unitId, double revenue,
                          const std::string& network);

    std::array<int, 3> failures_{};
    std::set<std::string> clickedUnits_;  // interstitial and rewarded clicks count once per unit a run
};

}  // namespace StandardModule
