/*
 * Puts the game's own rules in front of the shared advertising logic. On waking it fills the ad
 * unit tables from the configured units, choosing the set by the adNetwork setting. An
 * interstitial request then has to pass the one-time skip and the level gate before the base class
 * applies its own switch and pacing. The settings behind these decisions are put together afresh
 * on each request from the running game manager and the remote values.
 */
#include "ads/GameAdManager.h"

#include <string>

#include "engine/core/Object.h"
#include "framework/LexigridGameManager.h"
#include "framework/RemoteValues.h"

namespace lexigrid {

GameAdManager* GameAdManager::Existing() { return engine::FindObjectOfType<GameAdManager>(); }

void GameAdManager::Awake() {
    MoskGameAdManager::Awake();
    // The base class stops at the same check, so a manager left disabled after the singleton's
    // Awake fills no tables.
    if (!enabled()) return;
    if (Settings().adNetwork == 1) UseDirectNetworkAdIds();
    else UseMediationAdIds();
}

void GameAdManager::UseMediationAdIds() {
    // A unit left empty adds no table entry. The base class reads a missing entry as an empty unit
    // and asks for no load of that format; with no entry in the banner, interstitial and rewarded
    // tables it does not start the network at all.
    const auto& u = units.mediationUnits;
    if (!u.banner.empty()) _bannerDict[units.mediationNetwork] = {u.banner};
    if (!u.interstitial.empty()) _interstitialDict[units.mediationNetwork] = {u.interstitial};
    if (!u.rewarded.empty()) _rewardedDict[units.mediationNetwork] = {u.rewarded};
}

void GameAdManager::UseDirectNetworkAdIds() {
    const auto& u = units.directUnits;
    if (!u.banner.empty()) _bannerDict[units.directNetwork] = {u.banner};
    if (!u.interstitial.empty()) _interstitialDict[units.directNetwork] = {u.interstitial};
    if (!u.rewarded.empty()) _rewardedDict[units.directNetwork] = {u.rewarded};
}

void GameAdManager::showLoadedInterstitials(int gameState) {
    // Cleared as it is used, so one request is swallowed. Returning before the base class leaves
    // the pacing clock untouched.
    if (skipInterstitial) {
        skipInterstitial = false;
        engine::Debug::Log("Skipping interstitial this one time because the user opted to watch a rewarded ad");
        return;
    }
    const int32_t level = unlockedLevel ? unlockedLevel() : 0;
    const int32_t showAdsLevel = Settings().showAdsLevel;
    // The limit itself is still free of ads: with showAdsLevel 5, level 5 returns here and level 6
    // is the first to go on.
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

void GameAdManager::RestartBannerAndinterstitialAds() {
    RequestBanner();
    loadAvailableInterstitials();
}

StandardModule::AdSettings GameAdManager::RemoteSettings() const {
    StandardModule::AdSettings s;
    // Only a manager that runs: asking for the instance would make one.
    auto* manager = dynamic_cast<MoskGameManager*>(StandardModule::IMoskGameManager::Current());
    // Without a running manager of this type the defaults of AdSettings stand.
    if (!manager) return s;
    using StandardModule::RemoteValues;
    s.showAds = manager->showAds;  // decided once by InitGame, not a remote value itself
    s.adNetwork = RemoteValues::Int("adNetwork", s.adNetwork);
    s.timeBetweenInterstitials = RemoteValues::Int("timeBetweenInterstitials", s.timeBetweenInterstitials);
    s.showAdsLevel = RemoteValues::Int("showAdsLevel", s.showAdsLevel);
    s.showAdOnAppPause = RemoteValues::Bool("showAdOnAppPause", s.showAdOnAppPause);
    s.hideRewarded = manager->hideRewarded;
    s.MaxAdRefetchDelay = manager->MaxAdRefetchDelay;
    // Experiments are asked only when known (or cached from an earlier run, offline): asking for an unknown
    // one logs an error, and these are read every frame.
    const auto known = [&](const char* name) {
        return manager->IsOfflineMode || MoskGameManager::experiments.IdentifierOf(name).has_value();
    };
    if (known("adRefreshLogic")) s.adRefreshLogic = RemoteValues::Experiment("adRefreshLogic");
    if (known("useMoskAdsAB")) s.moskAdsVariant = manager->GetMoskAdsABC();
    s.additionalExcludedDevices = manager->excludedDevices;
    return s;
}

}  // namespace lexigrid
