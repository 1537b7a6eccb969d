#pragma once
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Debug.h"
#include "foundation/Singleton.h"

namespace StandardModule {

// The remote values the advertising rules read, with their registered defaults.
struct AdSettings {
    bool showAds = true;
    int32_t adNetwork = 0;
    int32_t timeBetweenInterstitials = 14;
    int32_t showAdsLevel = 10;
    bool showAdOnAppPause = false;
};

enum class BannerAdPosition : int32_t { Top = 0, Bottom = 1, Center = 2 };

// The framework's advertising manager, one per app run (Singleton<T>::Instance()). No ad network is linked
// into this build, so nothing ever loads and nothing is shown; the pacing rules still apply and log.
template <class T>
class MoskGameAdManager : public Singleton<T> {
public:
    using Clock = std::chrono::system_clock;  // pacing follows the local clock

    Clock::time_point showLastInterstitialTime = Clock::now();
    BannerAdPosition bannerAdPosition = BannerAdPosition::Bottom;
    bool isAdSDKInitialized = false;
    // Replaces the remote values when set (a run without a start-up manager, or a test).
    std::function<AdSettings()> settingsSource;

    void StartAdSdk() {
        engine::Debug::Log("Calling StartAdSdk.. Ads may now begin!");
        engine::Debug::Log("No ad network is configured in this build: no ads will load.");
    }

    virtual void showLoadedInterstitials(int gameState) {
        const AdSettings s = Settings();
        if (!s.showAds) {
            engine::Debug::Log("Not showing interstitial ad, advertising is switched off");
            return;
        }
        const Clock::time_point now = Clock::now();
        const double waited = std::chrono::duration<double>(now - showLastInterstitialTime).count();
        if (waited > s.timeBetweenInterstitials) {
            showLastInterstitialTime = now;
            // Only a loaded network interstitial could be shown here, and without a network none loads.
            return;
        }
        const auto remaining = static_cast<long long>(std::ceil(s.timeBetweenInterstitials - waited));
        engine::Debug::Log("Not showing interstitial ad, need to wait " + std::to_string(remaining) + " more seconds");
    }

    bool IsInterstitialLoaded() const { return false; }  // no ad network: nothing is ever loaded
    bool IsRewardedLoaded() const { return false; }

    AdSettings Settings() const { return settingsSource ? settingsSource() : RemoteSettings(); }

protected:
    virtual AdSettings RemoteSettings() const { return {}; }
};

}  // namespace StandardModule
