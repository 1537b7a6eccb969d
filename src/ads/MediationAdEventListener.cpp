/*
 * Turns the events of the mediation layer into statistics, calls on the advertising manager's
 * hooks and new load requests. Each format has its own count of failures in a row: a failed load
 * raises it and schedules a retry after a delay taken from it, a failed display raises it and
 * loads at once, and a successful load clears it. Banner counts and revenue totals are kept in
 * PlayerPrefs, so they carry over from one run to the next until they are reported.
 */
#include "ads/MediationAdEventListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/MediationController.h"
#include "engine/base/Debug.h"
#include "engine/core/Timer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/PlayerStat.h"
#include "services/AnalyticsService.h"
#include "services/AttributionService.h"

namespace StandardModule {
namespace {

using services::AdFormat;

// Three decimals are kept even when they are zeros, so 1.5 becomes 1.500. Text beyond the buffer
// is cut off, not written past its end.
std::string ThreeDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// A revenue that is not a finite number pays nothing: it would poison every total it joined.
double Paid(double revenue) { return std::isfinite(revenue) && revenue > 0 ? revenue : 0.0; }

}  // namespace

// Logic 1 grows by ten seconds a failure without a cap, so the third failure waits 30 s. Logic 2
// is the same with a cap: at a maximum of 25 the third waits 25 s. Any other value doubles, 2, 4,
// 8 and so on up to 64 s from the sixth failure, and is capped as well.
double MediationAdEventListener::GetRetryDelay(int failures, int32_t adRefreshLogic, int32_t maxAdRefetchDelay) {
    const double most = std::max(1, maxAdRefetchDelay);  // a delay of zero or less would retry every frame
    const int n = std::max(1, failures);
    switch (adRefreshLogic) {
        case 1:
            return 10.0 * n;
        case 2:
            return std::min(10.0 * n, most);
        default:
            return std::min(std::pow(2.0, std::min(6, n)), most);
    }
}

void MediationAdEventListener::RetryLoad(AdFormat format) {
    // Raised before the delay is worked out, so the first failure counts as 1 and not 0.
    const int n = ++failures_[static_cast<size_t>(format)];
    const AdSettings s = hooks ? hooks->Settings() : AdSettings{};
    const double delay = GetRetryDelay(n, s.adRefreshLogic, s.MaxAdRefetchDelay);
    engine::Debug::Log(std::string("[MediationAdEventListener] ") + services::ToString(format) + " load failed " +
                       std::to_string(n) + " times in a row; loading again in " + std::to_string(delay) + " s");
    // The controller is looked up when the timer fires, not when it is set: the controller's
    // destructor clears the pointer, and a retry still pending then does nothing.
    engine::Timer::Schedule(this, delay, [this, format] {
        if (controller) controller->Load(format);
    });
}

void MediationAdEventListener::OnAdLoaded(AdFormat format, const std::string& unitId, double revenue,
                                          const std::string& network) {
    failures_[static_cast<size_t>(format)] = 0;
    if (!hooks) return;
    switch (format) {
        case AdFormat::Interstitial:
            hooks->OnInterstitialLoaded();
            break;
        case AdFormat::Rewarded:
            hooks->OnRewardedVideoLoaded();
            break;
        case AdFormat::Banner: {
            // A banner is shown as it loads: each load is an impression, reported per ten.
            const int impressions = engine::PlayerPrefs::GetInt(KEY_BANNER_IMPRESSIONS, 0);
            const float sum = engine::PlayerPrefs::GetFloat(KEY_BANNER_REVENUE, 0) + static_cast<float>(Paid(revenue));
            // The stored count runs from 0 to 9, so finding 9 means that this load is the tenth.
            // Nine loads at 0.002 leave a sum of 0.018; the tenth sends 0.020 as one Ad View and
            // both values start again from zero.
            if (impressions == 9) {
                PlayerStat stat;
                stat.ad_type = "banner";
                stat.end_state = ThreeDecimals(sum);
                stat.SendAdEvent("Ad View");
                engine::PlayerPrefs::SetInt(KEY_BANNER_IMPRESSIONS, 0);
                engine::PlayerPrefs::SetFloat(KEY_BANNER_REVENUE, 0);
            } else {
                engine::PlayerPrefs::SetInt(KEY_BANNER_IMPRESSIONS, impressions + 1);
                engine::PlayerPrefs::SetFloat(KEY_BANNER_REVENUE, sum);
            }
            // The summing above concerns Ad View only; ad_impression goes out for each single
            // banner.
            ReportImpression(format, unitId, revenue, network);
            hooks->OnBannerLoaded();
            break;
        }
    }
}

void MediationAdEventListener::OnAdLoadFailed(AdFormat format, const std::string& unitId, const std::string& error) {
    engine::Debug::LogWarning(std::string("[MediationAdEventListener] Failed to load ") + services::ToString(format) +
                              " " + unitId + ": " + error);
    RetryLoad(format);
}

void MediationAdEventListener::OnAdDisplayed(AdFormat format, const std::string& unitId, double revenue,
                                             const std::string& network) {
    PlayerStat stat;
    stat.ad_type = services::ToString(format);
    stat.end_state = ThreeDecimals(Paid(revenue));
    stat.SendAdEvent("Ad View");
    ReportImpression(format, unitId, revenue, network);
    if (!hooks) return;
    if (format == AdFormat::Interstitial) hooks->OnInterstitialShown();
}

void MediationAdEventListener::OnAdDisplayFailed(AdFormat format, const std::string& unitId, const std::string& error) {
    engine::Debug::LogWarning(std::string("[MediationAdEventListener] Failed to display ") +
                              services::ToString(format) + " " + unitId + ": " + error);
    // A display failure lengthens the same row as load failures. If the immediate load below fails
    // too, RetryLoad counts 2 and waits 4 s under the default logic, where a lone failure would
    // wait 2 s.
    ++failures_[static_cast<size_t>(format)];
    if (hooks) {
        if (format == AdFormat::Interstitial) hooks->OnInterstitialFailedToShow();
        if (format == AdFormat::Rewarded) hooks->OnRewardedAdFailedToDisplay();
    }
    // The controller empties its slot before it reports a display failure, so this load is not
    // turned away as already loaded.
    if (controller) controller->Load(format);  // at once
}

void MediationAdEventListener::OnAdClicked(AdFormat format, const std::string& unitId, double revenue,
                                           const std::string& network) {
    // The format is tested first, so a banner's unit never enters the set and repeated banner
    // clicks are all reported.
    if (format != AdFormat::Banner && !clickedUnits_.insert(unitId).second) return;
    PlayerStat stat;
    stat.counter = network;
    stat.type = services::ToString(format);
    stat.end_state = ThreeDecimals(Paid(revenue));
    stat.ad_type = unitId;
    stat.SendAdEvent("AdClick");
}

void MediationAdEventListener::OnAdHidden(AdFormat format) {
    if (!hooks) return;
    if (format == AdFormat::Interstitial) hooks->OnInterstitialDismissed();
    if (format == AdFormat::Rewarded) hooks->OnRewardedVideoDismissed();
    if (format == AdFormat::Banner) hooks->OnBannerDestroyed();
}

void MediationAdEventListener::OnRewardReceived(const std::string&) {
    // The unit is not needed, as the manager behind the hooks remembers the coins for the video
    // being shown.
    if (hooks) hooks->OnRewardedVideoReceivedReward();
}

void MediationAdEventListener::ReportImpression(AdFormat format, const std::string& unitId, double revenue,
                                                const std::string& network) {
    // One NaN added to the stored total would stay there for good, since ReportTotalRevenue
    // returns without resetting a total that is not finite.
    if (!std::isfinite(revenue)) {
        engine::Debug::LogWarning("[MediationAdEventListener] Ignored a revenue that is not a number for " + unitId);
        return;
    }
    services::AnalyticsService::Instance()->LogEvent("ad_impression",
                                                     {{"ad_platform", platformName},
                                                      {"ad_source", network},
                                                      {"ad_unit_name", unitId},
                                                      {"ad_format", std::string(services::ToString(format))},
                                                      {"value", revenue},
                                                      {"currency", std::string("USD")}});
    engine::PlayerPrefs::SetFloat(KEY_TOTAL_REVENUE,
                                  engine::PlayerPrefs::GetFloat(KEY_TOTAL_REVENUE, 0) + static_cast<float>(revenue));
}

void MediationAdEventListener::ReportTotalRevenue() {
    const float total = engine::PlayerPrefs::GetFloat(KEY_TOTAL_REVENUE, 0);
    // Written as a negation so that NaN, which fails every comparison, is turned away together
    // with zero and negative totals.
    if (!(total > 0) || !std::isfinite(total)) return;
    services::AttributionService::Instance()->TrackEvent(
        "adRev", R"({"revenue":)" + ThreeDecimals(total) + R"(,"currency":"USD"})");
    // Reset once handed over, so that the next start reports only what was earned since.
    engine::PlayerPrefs::SetFloat(KEY_TOTAL_REVENUE, 0);
}

}  // namespace StandardModule
