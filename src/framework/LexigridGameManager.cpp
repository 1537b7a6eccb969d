/*
 * Adapts the framework's start-up manager to this game: the constructor binds the game's remote
 * keys and reads the scene values from a JSON file, and Awake takes addresses from the app
 * configuration and connects the word content to the manager. SetUpRemoteConfigDefaultValues,
 * SetConfigVariables and LoadGame run the framework's step first and then add the game's part.
 * OnDestroy goes the other way round, taking its hooks out before the framework lets go of the
 * manager.
 */
#include "framework/LexigridGameManager.h"

#include "engine/base/AppConfig.h"
#include "engine/base/JsonFile.h"
#include "services/PerformanceMonitor.h"
#include "words/WordContentHooks.h"

namespace lexigrid {

namespace {

// The running manager, never made on demand: a hook called after it is gone answers as if there were none.
MoskGameManager* Running() { return dynamic_cast<MoskGameManager*>(StandardModule::IMoskGameManager::Current()); }

}  // namespace

MoskGameManager::MoskGameManager() {
    remoteFields.LoadSection("game");
    remoteFields.Bind("showHint", &showHint);
    remoteFields.Bind("freeHintsPerDay", &freeHintsPerDay);
    remoteFields.Bind("showAdOnAppPause", &showAdOnAppPause);
    remoteFields.Bind("dailyChallengeStr", &dailyChallengeStr);
    ApplySettings();
}

std::filesystem::path MoskGameManager::SettingsFile() {
    return engine::Application::assetsPath() / "data" / "manager_settings.json";
}

// A key absent from the file keeps the member's present value, and an unreadable file changes
// nothing. This runs in the constructor, so Awake already sees the file's SetAdvanceDays when it
// sets up the clock.
void MoskGameManager::ApplySettings() {
    const auto read = engine::JsonFile::ReadObject(SettingsFile(), "MoskGameManager", "; using the built-in values");
    if (!read) return;
    const nlohmann::json& settings = *read;
    allowOfflineMode = settings.value("allowOfflineMode", allowOfflineMode);
    allowUnreliableRemoteConfig = settings.value("allowUnreliableRemoteConfig", allowUnreliableRemoteConfig);
    acceptablePing = settings.value("acceptablePing", acceptablePing);
    remoteConfigTimeoutMs = settings.value("remoteConfigTimeoutMs", remoteConfigTimeoutMs);
    nextLevelName = settings.value("nextLevelName", nextLevelName);
    SetAdvanceDays = settings.value("SetAdvanceDays", SetAdvanceDays);
    if (settings.contains("tips") && settings["tips"].is_array())
        tips = settings["tips"].get<std::vector<std::string>>();
}

void MoskGameManager::Awake() {
    services::PerformanceMonitor::Start();
    AppleId = engine::AppConfig::GetString("/app/appleId");
    attributionGuid = engine::AppConfig::GetString("/app/attributionGuid");
    StandardModule::MoskGameManager<MoskGameManager>::Awake();
    // When the framework's step leaves this component disabled, it stops here and does not replace
    // the shared hooks.
    if (!enabled()) return;
    prodUrl = engine::AppConfig::GetString("/services/prodUrl");
    stageUrl = engine::AppConfig::GetString("/services/stageUrl");
    gameTermsUrl = engine::AppConfig::GetString("/app/termsUrl");
    OnlineDisabled = 2;
    InstallHooks();
}

void MoskGameManager::InstallHooks() {
    WordContentHooks::SetJobWaiter([](const engine::JobHandle& job) {
        if (auto* manager = Running()) manager->WaitFor(job);
    });
    WordContentHooks::SetPackagesLoadedSubscriber([](std::function<void()> listener) {
        StandardModule::ContentReadiness::SubscribePackagesLoaded(std::move(listener));
    });
    // They read through RemoteValues, which serves without a manager too: they stay installed.
    StandardModule::RemoteValues::InstallReaders();
}

void MoskGameManager::OnDestroy() {
    WordContentHooks::SetJobWaiter({});
    WordContentHooks::SetPackagesLoadedSubscriber({});
    StandardModule::MoskGameManager<MoskGameManager>::OnDestroy();
}

std::map<std::string, services::RemoteConfigValue> MoskGameManager::SetUpRemoteConfigDefaultValues() {
    auto table = StandardModule::MoskGameManager<MoskGameManager>::SetUpRemoteConfigDefaultValues();
    // Later writes win: a game default replaces a framework default with the same key, and
    // RemoteAssetBundles is then set from the member whatever the sections held.
    for (auto& [key, value] : remoteFields.Defaults("game")) table[key] = value;
    // The game's catalogue: built-in content only while no content address is configured.
    table["RemoteAssetBundles"] = services::RemoteConfigValue(RemoteAssetBundles);
    return table;
}

void MoskGameManager::SetConfigVariables() {
    StandardModule::MoskGameManager<MoskGameManager>::SetConfigVariables();
    auto& service = StandardModule::MoskRemoteServices::RemoteConfig();
    remoteFields.CopyActive(
        "game", [&](const std::string& k) { return service.GetValue(k); },
        [&](const std::string& k) { return service.GetDefault(k); });
}

// The flag stands in for AssetBundlesReady in CheckToLoadNextLevel, so it has to be set before
// LoadMainScene runs. The stage is moved only when start-up is waiting for the packages; in
// another stage the flag alone is kept.
void MoskGameManager::AssetFetchFailed() {
    engine::Debug::LogWarning("[MoskGameManager] Content packages unavailable; starting with the built-in content.");
    continueWithoutPackages = true;
    if (GetLoadingStage() == StandardModule::LoadingStage::AssetBundleInit)
        SetLoadingStage(StandardModule::LoadingStage::LoadMainScene);
}

// The start-up measurement ends only after the framework has marked the game as loaded.
void MoskGameManager::LoadGame() {
    StandardModule::MoskGameManager<MoskGameManager>::LoadGame();
    services::PerformanceMonitor::AppStartEnded();
}

}  // namespace lexigrid
