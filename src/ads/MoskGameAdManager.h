/*
 * Decides when advertising starts, which kind of ad is shown and how far apart interstitials are.
 * A derived class fills the unit tables and supplies the settings; StartAdSdk then either puts up
 * a house banner and tries again later, or creates the MediationController and hooks this manager
 * to its listener. From there Update drives the network, and ad events return through the hooks,
 * which load the next ad and run the game's callbacks. House ads report through the same hooks, so
 * the game need not tell the two apart.
 */
#pragma once
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdEventHooks.h"
#include "ads/AdPanel.h"
#include "ads/AdSettings.h"
#include "ads/AdUnitSettings.h"
#include "ads/DeviceInfo.h"
#include "ads/HouseAds.h"
#include "ads/MediationAdEventListener.h"
#include "ads/MediationController.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Object.h"
#include "engine/core/Timer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/Singleton.h"
#include "framework/AdvertisingAccess.h"
#include "framework/AndroidANRInfo.h"
#include "services/AdNetwork.h"

namespace StandardModule {

// The framework's advertising manager, one per app run (Singleton<T>::Instance()): when the ad SDK is
// started, when an interstitial may be shown, the rewarded videos, the banner and the maker's house ads
// of a player's first minutes. The network is reached through the MediationController; its events come
// back through the hooks below.
template <class T>
class MoskGameAdManager : public Singleton<T>, public AdvertisingAccess, public AdEventHooks {
public:
    // Pacing is measured on the monotonic clock: a change of the wall clock (daylight saving, the user)
    // must neither skip nor double an ad.
    using Clock = std::chrono::steady_clock;
    using Units = std::map<std::string, std::vector<std::string>>;
    enum class MoskAdsAB : int32_t { DontUseMoskAtAll = 0, FirstSession120Seconds = 1 };
    // Seconds since start-up, the last one included.
    static constexpr float TimeToDisplayMoskBanners = 120;

    // Starts at the creation of the manager, so the first interstitial of a run has to wait the
    // full interval as well.
    Clock::time_point showLastInterstitialTime = Clock::now();
    BannerAdPosition bannerAdPosition = BannerAdPosition::Bottom;
    engine::Color bannerBGColor{0, 0, 0, 0};
    // Keyed by network name. When the network is set up, only the first unit listed under the
    // mediation network's name is used.
    Units _bannerDict, _interstitialDict, _rewardedDict, _appOpenDict;
    bool isAdSDKInitialized = false;
    std::function<void()> onAdSDKInitializedCallback;
    std::function<void()> OnBannerLoadedCallback, OnBannerDestroyedCallback, OnInterstitialLoadedCallback,
        OnInterstitialFailedToShowCallback, OnInterstitialDismissedCallback, OnInterstitialShownCallback,
        OnRewardedVideoLoadedCallback, OnRewardedAdFailedToDisplayCallback, OnRewardedVideoDismissedCallback;
    // The reward of the rewarded video watched to the end: the coins showLoadedRewarded was given.
    std::function<void(int coinsToReward)> OnRewardedVideoRewardGivenCallback;
    bool _firstSession = false;

    // Replaces the remote values when set (a run without a start-up manager, or a test).
    std::function<AdSettings()> settingsSource;
    // The scene-editor values; the network the mediation layer talks to (tests may replace both before
    // StartAdSdk).
    AdUnitSettings units = AdUnitSettings::Load();
    std::shared_ptr<services::AdNetwork> network;
    // The device as the exclusion sees it (tests may replace it).
    DeviceInfo::Device device = DeviceInfo::Current();

    // Put together anew on each call, so values can change between two calls. Methods that need
    // several of them take one copy and decide from that.
    AdSettings Settings() const override { return settingsSource ? settingsSource() : RemoteSettings(); }
    MediationController* Mediation() const { return mediation.get(); }

    // ===== starting =====
    void WakeUp(std::function<void()> onAdSDKInitialized) override {
        onAdSDKInitializedCallback = std::move(onAdSDKInitialized);
    }

    void StartAdSdk() override {
        engine::Debug::Log("Calling StartAdSdk.. Ads may now begin!");
        // While the house window is open this method is tried again every 30 s by the timer in
        // StartMoskBannerAds. With ads switched on and a first call at 5 s, the next come at 35,
        // 65, 95 and 125 s; the last is past the 120 s limit and goes on to the network.
        if (DisplayMoskBanner()) {
            DestroyBanner();
            StartMoskBannerAds();
            return;
        }
        const AdSettings s = Settings();
        engine::Debug::Log("Time since start " + std::to_string(engine::Time::realtimeSinceStartup()) +
                           " s, house-ad variant " + std::to_string(s.moskAdsVariant) + ", first session " +
                           (_firstSession ? "True" : "False"));
        // On this path no controller is made, so the load methods below find none and return,
        // while the callback still lets the game continue.
        if (IsDeviceExcluded()) {
            OnAdSDKInitialized();  // the game goes on as if ads had started; none will show
            return;
        }
        AndroidANRInfo::Instance()->NewStateEvent("startAdSDK");
        const std::string mediationName = units.mediationNetwork;
        const bool anyUnit = !_bannerDict.empty() || !_interstitialDict.empty() || !_rewardedDict.empty();
        if (!anyUnit || s.adNetwork != 0) return;
        if (mediation) return;  // started already (a house banner's or the reconnection's second call)
        InitMediation();
    }

    // ===== interstitials =====
    virtual void showLoadedInterstitials(int gameState) {
        const AdSettings s = Settings();
        if (!s.showAds) {
            engine::Debug::Log("Not showing interstitial ad, advertising is switched off");
            return;
        }
        const Clock::time_point now = Clock::now();
        const double waited = std::chrono::duration<double>(now - showLastInterstitialTime).count();
        if (waited > s.timeBetweenInterstitials) {
            // The turn is taken here, before it is known whether an ad is ready. When one is
            // shown, OnInterstitialDismissed sets the time again, so the gap runs from the
            // closing: with an interval of 60 s, an ad opened at 100 s and closed at 130 s holds
            // back the next until after 190 s.
            showLastInterstitialTime = now;
            if (s.adNetwork != 0) return;
            // A house ad goes first when one is due; it comes from the resources and needs no
            // earlier load.
            if (DisplayMoskInterstitial()) ShowMoskFullScreenAd(false);
            else if (mediation && IsInterstitialLoaded()) mediation->Show(services::AdFormat::Interstitial);
            return;
        }
        // Rounded up, so that 41.2 s waited out of 60 is logged as 19 more seconds and not 18.
        const auto remaining = static_cast<long long>(std::ceil(s.timeBetweenInterstitials - waited));
        engine::Debug::Log("Not showing interstitial ad, need to wait " + std::to_string(remaining) + " more seconds");
    }
    void loadAvailableInterstitials() {
        const AdSettings s = Settings();
        if (!s.showAds || s.adNetwork != 0 || !mediation) return;
        mediation->Load(services::AdFormat::Interstitial);
    }
    bool IsInterstitialLoaded() const { return mediation && mediation->IsReady(services::AdFormat::Interstitial); }

    // ===== rewarded videos =====
    void loadAvailableRewardedVideos() {
        const AdSettings s = Settings();
        // Unlike interstitials and banners, rewarded videos do not depend on showAds; hideRewarded
        // is their own switch.
        if (s.hideRewarded != 0 || s.adNetwork != 0 || !mediation) return;
        mediation->Load(services::AdFormat::Rewarded);
    }
    // Shows the house ad when one is due, else the loaded video; the reward callback gets the coins once
    // the video was watched to the end. Nothing to show counts as a display failure (no reward).
    void showLoadedRewarded(int coinsToReward) {
        // Stored before anything is shown, because the reward event carries no amount. The house
        // and the network path both end in OnRewardedVideoReceivedReward, which reads this value.
        pendingReward = coinsToReward;
        if (DisplayMoskInterstitial()) ShowMoskFullScreenAd(true);
        else if (mediation) mediation->Show(services::AdFormat::Rewarded);
        else OnRewardedAdFailedToDisplay();
    }
    bool IsRewardedLoaded() const {
        return DisplayMoskInterstitial() || (mediation && mediation->IsReady(services::AdFormat::Rewarded));
    }

    // ===== banner =====
    void RequestBanner() {
        const AdSettings s = Settings();
        if (!s.showAds || s.adNetwork != 0) {
            engine::Debug::Log("Ads not allowed. VIP user.");
            return;
        }
        // Until the network is ready, or when it has no banner unit, a house banner can stand in
        // if the variant allows house ads.
        if (!mediation || !mediation->IsInitialized() || mediation->config().bannerUnit.empty()) {
            if (s.moskAdsVariant != 0) StartMoskBannerAds();
            return;
        }
        mediation->CreateBanner();
    }
    void HideBanner(bool hide) {
        // Hiding is allowed at any time; only bringing a banner back depends on showAds.
        if (!hide && !Settings().showAds) {
            engine::Debug::Log("Refusing to show banner ads, user is VIP.");
            return;
        }
        bannerHidden = hide;
        if (mediation) mediation->SetBannerHidden(hide);
        // A house banner is destroyed, not just made invisible.
        if (hide) StopMoskBannerAds();
    }
    void DestroyBanner() {
        if (mediation) mediation->DestroyBanner();
    }
    // The room the banner takes at the top and at the bottom of the screen (canvas units): kept from the
    // start wherever a banner is to come, so that the board does not move when one arrives.
    std::pair<float, float> BannerRoom() const {
        const AdSettings s = Settings();
        // Judged by the configured units and not by a loaded banner, which is what keeps the room
        // free before the first one arrives.
        const bool networkBanner =
            s.showAds && s.adNetwork == 0 && !_bannerDict.empty() && !bannerHidden && !IsDeviceExcluded();
        const auto* house = houseBanner.get();
        const bool shown = networkBanner || (house && house->gameObject()->activeSelf());
        // The pair is top, then bottom: a banner of height 50 at the top gives 50 and 0. A centred
        // banner takes no room from either edge.
        if (!shown || bannerAdPosition == BannerAdPosition::Center) return {0, 0};
        return bannerAdPosition == BannerAdPosition::Top ? std::pair{units.bannerHeight, 0.0f}
                                                         : std::pair{0.0f, units.bannerHeight};
    }
    // Asked once a run (and logged once).
    bool IsDeviceExcluded() const {
        // The first answer is kept, so the device and the settings must be in place before anyone
        // asks; later changes to the excluded list have no effect on it.
        if (!deviceExcluded) {
            // Extended as a copy, so that the entries from the settings are not added to the units
            // themselves.
            DeviceExclusionSettings exclusion = units.deviceExclusion;
            for (const auto& entry : Settings().additionalExcludedDevices) exclusion.excludedDevices.push_back(entry);
            deviceExcluded = DeviceInfo::IsCurrentDeviceExcluded(&exclusion, device);
        }
        return *deviceExcluded;
    }

    // ===== house ads =====
    bool IsFirstSession() {
        // A missing key reads as 1, which marks the first run. The key is then set to 0 for the
        // next run, while _firstSession keeps the answer true for repeated calls in this one.
        const bool first = engine::PlayerPrefs::GetInt("firstSession", 1) == 1 || _firstSession;
        _firstSession = first;
        engine::PlayerPrefs::SetInt("firstSession", 0);
        return first;
    }
    bool DisplayMoskBanner() const {
        return engine::Time::realtimeSinceStartup() <= TimeToDisplayMoskBanners &&
               Settings().moskAdsVariant == static_cast<int32_t>(MoskAdsAB::FirstSession120Seconds) && _firstSession;
    }
    void StartMoskBannerAds() {
        if (!Settings().showAds) return;
        engine::Debug::Log("Turning on a Mosk Ad at location " + std::to_string(static_cast<int>(bannerAdPosition)));
        // A house banner that still exists is reused, as this method is called again by the timer
        // and by RequestBanner.
        if (!houseBanner.get())
            houseBanner =
                AdPanel::Show(AdPanel::Kind::Banner, HouseAds::Load(HouseAds::BannerResource(bannerAdPosition), units),
                              units, bannerAdPosition);
        if (auto* banner = houseBanner.get()) banner->SetVisible(true);
        // Allows one pending timer at a time, however often a banner is asked for.
        if (!startScheduled) {
            startScheduled = true;
            engine::Timer::Schedule(this, 30, [this] {
                // Lowered before StartAdSdk, which may come straight back to StartMoskBannerAds
                // while the window is open; with the flag still up no further attempt would be
                // scheduled and the network would not get its turn.
                startScheduled = false;
                StartAdSdk();  // once the house window has passed, the network takes over
            });
        }
    }
    void StopMoskBannerAds() {
        if (auto* banner = houseBanner.get()) engine::Destroy(banner->gameObject());
        houseBanner = nullptr;
    }
    bool DisplayMoskInterstitial() const {
        // The stored allowance counts as 1 when absent, so a new player gets one full-screen house
        // ad, with interstitial and rewarded ones drawing on the same allowance.
        return _firstSession && Settings().moskAdsVariant != 0 &&
               engine::PlayerPrefs::GetInt("moskinterstitialsleft", 1) > 0;
    }
    void ShowMoskFullScreenAd(bool rewarded) {
        // Taken off before the panel is tried, so an attempt that finds no scene to show it in
        // uses up the allowance too.
        engine::PlayerPrefs::SetInt("moskinterstitialsleft",
                                    engine::PlayerPrefs::GetInt("moskinterstitialsleft", 1) - 1);
        AdPanel* panel = AdPanel::Show(rewarded ? AdPanel::Kind::Rewarded : AdPanel::Kind::Interstitial,
                                       HouseAds::Load("MoskInterstitial", units), units);
        if (!panel) {
            rewarded ? OnRewardedAdFailedToDisplay() : OnInterstitialFailedToShow();
            return;
        }
        // The panel can still be open when the manager is destroyed, so its callbacks check this
        // reference before they use it.
        engine::ObjectRef<T> self(static_cast<T*>(this));
        if (rewarded)
            panel->onCompleted = [self] {
                if (auto* m = self.get()) m->OnRewardedVideoReceivedReward();
            };
        // Closing leads to the same hooks as a network ad, so pacing and the next load follow in
        // the same way.
        panel->onClosed = [self, rewarded] {
            if (auto* m = self.get()) rewarded ? m->OnRewardedVideoDismissed() : m->OnInterstitialDismissed();
        };
        if (!rewarded) OnInterstitialShown();
    }

    // ===== event hooks =====
    void OnInterstitialLoaded() override { Call(OnInterstitialLoadedCallback); }
    void OnInterstitialShown() override { Call(OnInterstitialShownCallback); }
    void OnInterstitialDismissed() override {
        // Measured from the closing, so that time spent looking at the ad does not count towards
        // the interval.
        showLastInterstitialTime = Clock::now();
        // Asked for before the game's callback runs, so the next ad is already on its way whatever
        // that callback does.
        loadAvailableInterstitials();
        Call(OnInterstitialDismissedCallback);
    }
    void OnInterstitialFailedToShow() override { Call(OnInterstitialFailedToShowCallback); }
    void OnRewardedVideoLoaded() override { Call(OnRewardedVideoLoadedCallback); }
    void OnRewardedVideoReceivedReward() override {
        if (OnRewardedVideoRewardGivenCallback) OnRewardedVideoRewardGivenCallback(pendingReward);
    }
    void OnRewardedVideoDismissed() override {
        loadAvailableRewardedVideos();
        Call(OnRewardedVideoDismissedCallback);
    }
    void OnRewardedAdFailedToDisplay() override { Call(OnRewardedAdFailedToDisplayCallback); }
    void OnBannerLoaded() override { Call(OnBannerLoadedCallback); }
    void OnBannerDestroyed() override { Call(OnBannerDestroyedCallback); }
    // Reached in two ways: when the network reports that it is initialised, and for an excluded
    // device, where no network is started. The flag therefore does not prove that a controller
    // exists.
    void OnAdSDKInitialized() {
        isAdSDKInitialized = true;
        if (onAdSDKInitializedCallback) onAdSDKInitializedCallback();
    }

protected:
    virtual AdSettings RemoteSettings() const { return {}; }

    void Awake() override {
        Singleton<T>::Awake();
        // A manager the singleton's Awake left disabled must neither register itself as the app's
        // advertising nor touch the first-session key.
        if (!this->enabled()) return;
        AdvertisingAccess::Register(this);
        IsFirstSession();
    }
    void Update() override {
        // The network's answers are delivered from this call, so neither the initialisation nor a
        // load completes while it does not run.
        if (mediation) mediation->Update();
    }
    void OnDestroy() override {
        AdvertisingAccess::Unregister(this);
        // The controller's destructor removes the banner and clears the listener's hooks, which
        // point to this manager and would dangle in a listener that lives on.
        mediation.reset();
    }

private:
    static void Call(const std::function<void()>& callback) {
        // Calling an empty std::function throws, and the game need not set every callback.
        if (callback) callback();
    }
    // A missing network and an empty list both give an empty string, which InitMediation's
    // callback takes as a format not in use.
    static std::string First(const Units& table, const std::string& network) {
        const auto found = table.find(network);
        return found == table.end() || found->second.empty() ? std::string() : found->second.front();
    }
    void InitMediation() {
        // The house banner goes first so that it does not share the screen with the network's.
        StopMoskBannerAds();
        // A network set beforehand is kept; the simulated one is made only when there is none.
        if (!network) network = std::make_shared<services::SimulatedAdNetwork>(units.network);
        mediation = std::make_unique<MediationController>(network, units);
        // Set before Initialize, so that the first load events already find their receiver.
        mediation->Listener()->hooks = this;
        MediationController::Config config;
        config.bannerUnit = First(_bannerDict, units.mediationNetwork);
        config.interstitialUnit = First(_interstitialDict, units.mediationNetwork);
        config.rewardedUnit = First(_rewardedDict, units.mediationNetwork);
        config.bannerPosition = bannerAdPosition;
        config.bannerBackground = bannerBGColor;
        mediation->Initialize(config, [this] {
            OnAdSDKInitialized();
            // Sends the revenue gathered since the last report, before the loads below can add to
            // the total.
            MediationAdEventListener::ReportTotalRevenue();
            // The units are checked because Load logs an error for an empty one, and RequestBanner
            // without a unit could turn to a house banner.
            if (!mediation->config().bannerUnit.empty()) RequestBanner();
            if (!mediation->config().interstitialUnit.empty()) loadAvailableInterstitials();
            if (!mediation->config().rewardedUnit.empty()) loadAvailableRewardedVideos();
        });
    }

    // Null until InitMediation has run, which is how the methods above tell that the network was
    // not started.
    std::unique_ptr<MediationController> mediation;
    engine::ObjectRef<AdPanel> houseBanner;
    bool startScheduled = false;
    bool bannerHidden = false;
    int pendingReward = 0;
    // Empty until the first question; mutable because IsDeviceExcluded is const and fills it in.
    mutable std::optional<bool> deviceExcluded;
};

}  // namespace StandardModule
