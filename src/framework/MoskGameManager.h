/*
 * Runs start-up as a state machine polled from Update: LoadingStageUpdate does the work of
 * _currentStage, which then moves on through SetLoadingStage, asks to be run again through
 * RecheckStage, or stands still until a callback or routine moves it. Slow work (the dependency
 * check, the configuration fetch, attribution) runs in routines on this object, which report
 * through shared members such as remoteConfigInitialized and through the stage itself. Stages
 * follow the code's transitions and not their numbers: AttributionInit (10) leads to AuthCheck
 * (8), then to EnterMainScene (11).
 */
#pragma once
// The framework's start-up manager: walks the loading stages behind the loading screen, fetches and
// activates remote configuration within its budget, configures experiments, loads the main scene in
// the background and enters it once every waited-for job is done. Lives for the whole app run.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/base/AsciiCase.h"
#include "engine/base/Debug.h"
#include "engine/base/JobSystem.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DDOL.h"
#include "foundation/Singleton.h"
#include "framework/AdvertisingAccess.h"
#include "framework/AnalyticsInstance.h"
#include "framework/AndroidANRInfo.h"
#include "framework/ConnectionCheck.h"
#include "framework/ContentReadiness.h"
#include "framework/ExperimentTable.h"
#include "framework/LoadingStage.h"
#include "framework/LocalNotifications.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/ManagerAccess.h"
#include "framework/MoskDebug.h"
#include "framework/MoskNetworkUtils.h"
#include "framework/MoskRemoteServices.h"
#include "framework/NativeDialogText.h"
#include "framework/PushMessages.h"
#include "framework/RateScheduler.h"
#include "framework/RemoteConfigFields.h"
#include "framework/RemoteValues.h"
#include "framework/StartupClock.h"
#include "framework/StoreLinks.h"
#include "framework/StoreReview.h"
#include "framework/TimeRefresh.h"
#include "framework/VersionCheck.h"
#include "persistence/FileSave.h"
#include "services/AttributionService.h"
#include "services/LatencyProbe.h"
#include "services/NativeAlert.h"
#include "services/SocialService.h"

namespace StandardModule {

// T is the game's own manager class, which derives from this template and passes itself in, so
// that Singleton works with the concrete type. The two interfaces give other subsystems
// (IMoskGameManager) and the app services (ManagerAccess) a view that does not depend on T.
template <class T>
class MoskGameManager : public Singleton<T>, public IMoskGameManager, public ManagerAccess {
public:
    // Hides the namespace's enum of the same name inside this class. CheckForConnectionIssues
    // converts between the two with a plain cast, so their numeric values have to stay in step.
    enum class RemoteConfigStatus : int32_t { NotInit = 0, Failed = 1, Pending = 2, Success = 3 };
    enum class MoskAdsAB : int32_t { DontUseMoskAtAll = 0, FirstSession120Seconds = 1 };
    // An analytics event waiting for remote configuration.
    struct HeldEvent {
        std::function<void(const std::string&)> eventObject;  // sends the record under a name
        std::string eventName;
        void FireEvent() const {
            if (eventObject) eventObject(eventName);
        }
    };
    using JobFinishedCallback = std::function<void()>;

    // --- scene-editor values (assets/data/manager_settings.json) ---
    bool allowOfflineMode = false;
    // Lets the time limit on the configuration wait apply to a version that has not run before.
    // When false, only a version already recorded in "VersionRan" is subject to it.
    bool allowUnreliableRemoteConfig = true;
    // Milliseconds, compared with the probe's measured time, or with the time since pingStartTime
    // while the probe is still running.
    int acceptablePing = 1000;
    int remoteConfigTimeoutMs = 250;
    std::string nextLevelName = "Main";
    int SetAdvanceDays = 0;

    // --- start-up state ---
    std::shared_ptr<services::LatencyProbe> connectionPing;
    double pingStartTime = 0;  // monotonic ms (see StartupClock)
    double remoteConfigStart = 0;
    bool IsOfflineMode = false;
    // Indexed by the stage's number, so 14 slots cover 0 to 13. A stage numbered above 13 needs a
    // larger array, since SetLoadingStage indexes it without a range check.
    std::array<bool, 14> stageComplete{};
    // Set means the current stage should run in the next Update. It starts true so that the first
    // Update runs GameManagerInit.
    bool LoadingStageUpdated = true;
    // The stage last named in the log: a stage that waits is rechecked every frame, but named once.
    std::optional<LoadingStage> loggedStage;
    std::vector<engine::JobHandle> pendingJobs;
    JobFinishedCallback onJobsFinished;
    bool jobSetupRan = false;
    // The background load of the next scene: null until LoadLevel has run. UpdateProgressBar shows
    // an empty bar until then, and EnterMainScene cannot proceed without it.
    std::shared_ptr<engine::SceneLoadOperation> async;
    bool isReadyToLoadNextLevel = false, mapLoaded = false, isInitCalled = false;
    RemoteConfigStatus remoteConfigInitialized = RemoteConfigStatus::NotInit;
    // Whether a fetch that completes now may change this run's values. It goes false once the wait
    // has passed its limit or a stored configuration has been activated; a later fetch is then
    // only marked for the next start. The connection retry sets it back to true.
    bool canActivateFetchedConfig = true;
    bool NeedToUpdateGame = false, askedToUpdate = false;
    // Null until the first HoldEvent, which lets FireHeldEvents return without marking the events
    // as fired when nothing was ever held.
    std::unique_ptr<std::deque<HeldEvent>> heldEvents;
    bool heldEventsFired = false;
    bool adManagerStarted = false, AdsReinitialized = false;
    bool attResponded = false, HasAttributionInit = false, startAdManagerAfterATT = false;
    bool localServicesInitialized = false;
    double regainProbeIntervalMs = 5000;  // between connection probes of an offline run
    std::string attributionAdvertisingId;
    bool dependencyCheckAnswered = false;  // the remote services' dependency check has answered
    bool showAds = true;
    bool continueWithoutPackages = false;  // the game's AssetFetchFailed: built-in content will do

    // --- loading screen (each may be absent) ---
    engine::ObjectRef<engine::Text> TipText, VersionText, LoadingText;
    engine::ObjectRef<engine::RectTransform> ProgressBarBackground, ProgressBarPercent;
    std::vector<std::string> tips;
    std::string CurrentVersion;
    int shownTip = -1;

    // --- remote configuration ---
    std::map<std::string, services::RemoteConfigValue> defaults;
    bool defaultsBuilt = false;
    bool versionRanBefore = false;           // this version ended a remote-config wait before
    bool isRemoteCofigVariablesSet = false;  // sic: the name other code knows
    bool verifiedRemoteconfig = false;
    std::map<std::string, float> EventSendProbability;
    std::optional<std::string> alertedEventSendProbabilityJson;  // the malformed text last reported (once)
    struct RemoteConfigPopup {
        bool isActive = false;
        std::string title, text;
    } remotePopup;
    std::vector<std::string> excludedDevices;  // the device-exclusion list
    RemoteConfigFields remoteFields;
    std::set<std::string> serverKeys;  // the keys the active values hold, when they were copied
    // Fields of the keys with an effect (the rest stay in remoteFields).
    double forceUpdateVersion = 0;
    std::string gameRatingLink;
    int32_t showAdsLevel = 10, hideRewarded = 0, TimeBetweenInterstitials = 14, cameraTest = 1, DifficultyTest = -1,
            OnlineDisabled = 2, adNetwork = 0, screenSleepTime = -1, MaxAdRefetchDelay = 4;
    int64_t ShowRateDialog = 0, SanityCheck = 0;
    std::string showNoAds = "false", EventSendProbabilityJson, RemotePopup, RemoteAssetBundles, prodUrl, stageUrl;
    bool showLunchNotifs = false, showNightNotifs = false, showEveningNotifs = false, CheckRatingVersion = false,
         AlwaysAllowAds = false, LogEventsToMonitoring = true, UseMoskAds = false;

    // --- experiments ---
    inline static ExperimentTable experiments;
    std::string rConfigInfo;
    int overrideMoskAdsAB = -1;

    // Monotonic milliseconds; tests may move it.
    StartupClock clock;

    // ===== stage machine =====
    LoadingStage GetLoadingStage() const override { return _currentStage; }
    // Leaving a stage marks it complete, and a complete stage cannot be entered again: after
    // RemoteConfig (3) gives way to TimeServer (4), a later request for RemoteConfig is logged and
    // refused. Asking for the current stage does nothing, so it does not cause a recheck;
    // RecheckStage is for that. The new stage's work does not run here but in a later pass of
    // LoadingStageUpdate.
    void SetLoadingStage(LoadingStage value) override {
        if (value == _currentStage) return;
        if (stageComplete[static_cast<size_t>(value)]) {
            engine::Debug::LogError(
                std::string("[MoskGameManager] Tried to reset LoadingStage to an already-complete value: ") +
                ToString(value) + "!");
            return;
        }
        stageComplete[static_cast<size_t>(_currentStage)] = true;
        _currentStage = value;
        LoadingStageUpdated = true;
    }
    // Keeps the stage and has its branch run again in the next Update. A waiting stage must call
    // this in each pass, because LoadingStageUpdate lowers the flag before running the branch.
    void RecheckStage() { LoadingStageUpdated = true; }
    bool IsOffline() const override { return IsOfflineMode; }
    void AssetFetchFailed() override {}
    LoadingBarParts GetLoadingBar() override {
        return {LoadingText.get(), ProgressBarBackground.get(), ProgressBarPercent.get()};
    }

    virtual void LoadingStageUpdate() {
        auto* active = engine::SceneManager::GetActiveScene();
        // Start-up begins only when the active scene is "_preload". Returning before the flag is
        // lowered makes the next Update try again. Later stages skip this test, because the main
        // scene becomes active while they run.
        if ((!active || active->name() != "_preload") && _currentStage == LoadingStage::GameManagerInit) return;
        // Lowered before the switch, because the branches raise it again through SetLoadingStage
        // or RecheckStage. Lowering it afterwards would lose that request and leave start-up
        // standing.
        LoadingStageUpdated = false;
        if (loggedStage != _currentStage) {
            loggedStage = _currentStage;
            engine::Debug::LogWarning(std::string("[MoskGameManager] Current stage: ") + ToString(_currentStage));
        }
        switch (_currentStage) {
            case LoadingStage::GameManagerInit:
                InitFlowAll();
                InitGame();
                SetLoadingStage(LoadingStage::ServiceDeps);
                break;
            case LoadingStage::ServiceDeps:
                RunServiceDeps();
                break;
            case LoadingStage::PingCheck:
                RunPingCheck();
                break;
            case LoadingStage::RemoteConfig:
                WaitForRemoteConfig();
                break;
            case LoadingStage::TimeServer:
                OnTimeServerStage();
                SetLoadingStage(LoadingStage::ConnectionCheck);
                break;
            case LoadingStage::ConnectionCheck:
                // Without offline mode the stage is left as it is and no recheck is asked for, so
                // the check does not run again each frame behind the dialog. RefreshInternet asks
                // for the recheck once its retry is over.
                if (CheckForConnectionIssues()) {
                    IsOfflineMode = allowOfflineMode;
                    if (!allowOfflineMode) break;  // the connection-error dialog takes over
                }
                SetLoadingStage(LoadingStage::VersionCheck);
                break;
            case LoadingStage::VersionCheck:
                // An offline run skips the version test, since CheckAndSetConfigVariables copies
                // no remote values offline and forceUpdateVersion would not be the server's. When
                // an update is required, the break keeps start-up in this stage.
                if (!IsOfflineMode) {
                    NeedToUpdateGame = CheckIfNewVersionAvailable(CurrentVersion, forceUpdateVersion);
                    if (NeedToUpdateGame) {
                        CheckForForceUpdateLatestGameVersion();
                        break;
                    }
                }
                SubscribeAssetBundlesLoaded([this] { SetLoadingStage(LoadingStage::LoadMainScene); });
                SetLoadingStage(LoadingStage::AssetBundleInit);
                break;
            case LoadingStage::AssetBundleInit:
                break;  // the content manager answers
            case LoadingStage::LoadMainScene:
                // The order matters here. JobSetup lets a game register its jobs before the load
                // begins, InitLevels sets isInitCalled, and isReadyToLoadNextLevel is raised last;
                // CheckToLoadNextLevel tests both flags and silently loads nothing when one is
                // missing. The scene then loads in the background while attribution runs.
                JobSetup();
                if (remoteConfigInitialized == RemoteConfigStatus::Success && !heldEventsFired) FireHeldEvents();
                if (IsOfflineMode) InitOffline();
                InitLevels(true);
                isReadyToLoadNextLevel = true;
                CheckToLoadNextLevel();
                SetLoadingStage(LoadingStage::AttributionInit);
                break;
            case LoadingStage::AttributionInit:
                // Offline, the stage moves on at once while attribution still starts in the
                // background. Online, it stays here until LoadGame, at the end of
                // StartAttributionAndLoadGame, moves it to AuthCheck.
                if (IsOfflineMode) SetLoadingStage(LoadingStage::AuthCheck);
                InitAttribution(true);
                break;
            case LoadingStage::AuthCheck:
                SetLoadingStage(LoadingStage::EnterMainScene);
                break;
            case LoadingStage::EnterMainScene:
                EnterMainScene();
                break;
            case LoadingStage::AdManagerInit:
                CheckForAdManagerWakeUp();
                break;
        }
    }

    // ===== jobs and scenes =====
    void WaitFor(const engine::JobHandle& job) {
        // Jobs may be added before or after the scene load has begun. With a load under way its
        // activation is held back again, and EnterMainScene allows it only when the whole list is
        // complete.
        pendingJobs.push_back(job);
        engine::Debug::LogWarning("[MoskGameManager] Added waiting job");
        if (async) async->SetAllowSceneActivation(false);
    }
    // The scene is loaded but kept from activating, so the loading screen stays up until
    // EnterMainScene allows the switch. The returned pointer is the same as async and may be null.
    std::shared_ptr<engine::SceneLoadOperation> LoadLevel(const std::string& levelName) {
        async = engine::SceneManager::LoadSceneAsync(levelName);
        if (async) async->SetAllowSceneActivation(false);
        return async;
    }
    virtual std::shared_ptr<engine::SceneLoadOperation> GetAsync() { return async; }
    virtual void JobSetup() { jobSetupRan = true; }
    // Starts the load once: the ready flag is cleared afterwards, so a repeated call does nothing.
    // NeedToUpdateGame blocks the load, and continueWithoutPackages takes the place of ready
    // packages when they could not be fetched.
    virtual void CheckToLoadNextLevel() {
        if (isReadyToLoadNextLevel && !NeedToUpdateGame && isInitCalled &&
            (AssetBundlesReady() || continueWithoutPackages)) {
            engine::Debug::Log(std::string("[MoskGameManager] loading the game! AdNetwork Start: ") +
                               (startAdManagerAfterATT ? "True" : "False"));
            LoadLevel(nextLevelName);
            isReadyToLoadNextLevel = false;
        }
    }
    // Does not load a scene itself, since CheckToLoadNextLevel has done so. It marks the game as
    // loaded and releases the AttributionInit stage. In an offline run that stage has already been
    // left, so only the mark is set.
    virtual void LoadGame() {
        if (mapLoaded) return;
        if (_currentStage == LoadingStage::AttributionInit) SetLoadingStage(LoadingStage::AuthCheck);
        mapLoaded = true;
    }
    // Only the first call has an effect. skipFetch is not read here; it is there for overrides.
    virtual void InitLevels(bool skipFetch) {
        if (isInitCalled) return;
        isInitCalled = true;
        UpdateScreenSleepTime(screenSleepTime);
    }
    // Only -1 and -2 are recorded in screenSleepApplied. Another number, such as 30, is logged and
    // leaves the previous value in place.
    void UpdateScreenSleepTime(int sleepTimeout) {
        if (sleepTimeout == -1 || sleepTimeout == -2) screenSleepApplied = sleepTimeout;
        else
            engine::Debug::Log("[MoskGameManager] Screen sleep time " + std::to_string(sleepTimeout) + " not applied.");
    }
    int screenSleepApplied = 0;  // what the platform was told (0: nothing)
    // The comparison is with the exact text "true", so "True" or "1" leaves ads on. AlwaysAllowAds
    // is tested last and overrides it.
    virtual void InitGame() {
        showAds = showNoAds != "true";
        if (AlwaysAllowAds) showAds = true;
    }
    virtual void InitFlowAll() {
        if (services::SocialService::IsInitialized()) services::SocialService::ActivateApp();
        else services::SocialService::Init([this] { InitCallback(); }, [this](bool shown) { OnHideApp(shown); });
    }
    virtual void InitCallback() {}
    virtual void OnHideApp(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0 : 0.0); }
    virtual void InitOffline() {}
    virtual void OnExperimentsLoaded() {}
    virtual bool isHighEndDevice() { return true; }

    // ===== loading screen =====
    void InitTips() {
        if (!tips.empty()) {
            // Both bounds are inclusive, hence size - 1: five tips give an index from 0 to 4. The
            // test for an empty list is needed, because a range from 0 to -1 is not valid for the
            // distribution.
            std::uniform_int_distribution<int> pick(0, static_cast<int>(tips.size()) - 1);
            std::random_device seed;
            shownTip = pick(seed);
            if (auto* t = TipText.get()) t->SetText(tips[static_cast<size_t>(shownTip)]);
        }
        if (auto* v = VersionText.get()) v->SetText("v" + CurrentVersion);
    }
    void UpdateProgressBar() {
        auto* background = ProgressBarBackground.get();
        auto* percent = ProgressBarPercent.get();
        // While packages load, the content manager shows their progress.
        if (!background || !percent || _currentStage == LoadingStage::AssetBundleInit) return;
        if (auto* l = LoadingText.get()) l->SetText(NativeDialogText::Text("loading_dots", "Loading ..."));
        // The stage number out of 13, once a load exists. At EnterMainScene this is 11 / 13, about
        // 0.85, so a background 260 wide gets a fill of about 220. The fill's height follows the
        // background's.
        const float fraction = async ? static_cast<float>(static_cast<int>(_currentStage)) / 13.0f : 0.0f;
        const auto size = background->sizeDelta();
        percent->SetSizeDelta({size.x * fraction, size.y});
    }
    virtual void CheckForUpdateProgressBar() { UpdateProgressBar(); }

    // ===== held events =====
    void HoldEvent(std::function<void(const std::string&)> stat, std::string name) {
        if (!heldEvents) heldEvents = std::make_unique<std::deque<HeldEvent>>();
        heldEvents->push_back({std::move(stat), std::move(name)});
    }
    void FireHeldEvents() {
        if (!heldEvents) return;
        heldEventsFired = true;
        // The event is taken off the queue before it is sent, so sending may call HoldEvent again:
        // the new event joins the back of the queue and is sent in the same loop.
        while (!heldEvents->empty()) {
            HeldEvent e = std::move(heldEvents->front());
            heldEvents->pop_front();
            e.FireEvent();
        }
    }
    void SendANRPreloadStateEvent(const std::string& label) {
        AndroidANRInfo::Instance()->NewStateEvent(label + " " + AndroidANRInfo::LongTimeNow());
    }
    // The action runs from a routine on this object, one frame later, so the caller's own work in
    // the current frame finishes first.
    void RunActionIn1Tick(std::function<void()> action) { this->StartRoutine(AfterOneFrame(std::move(action))); }
    // For callers without a long-lived object of their own.
    engine::RoutineHandle RunRoutine(engine::Routine routine) { return this->StartRoutine(std::move(routine)); }
    bool IsAttEnabled() const { return true; }
    float SfxVolume() const { return engine::PlayerPrefs::GetFloat(AudioManager::KEY_SFX_VOLUME, 1.0f); }
    void SetSfxVolume(float volume) { engine::PlayerPrefs::SetFloat(AudioManager::KEY_SFX_VOLUME, volume); }
    float MusicVolume() const { return engine::PlayerPrefs::GetFloat(AudioManager::KEY_MUSIC_VOLUME, 1.0f); }
    void SetMusicVolume(float volume) { engine::PlayerPrefs::SetFloat(AudioManager::KEY_MUSIC_VOLUME, volume); }

    // ===== connection and version (the services side may replace these) =====
    // The clock's status (the trusted clock keeps it).
    static Utils::State TimeUpdateStatus() { return TrustedClock::TimeUpdateStatus(); }
    static TrustedClock::TimePoint GetUtcNow() { return TrustedClock::GetUtcNow(); }
    static int64_t GetUtcNowTicks() { return TrustedClock::GetUtcNowTicks(); }
    virtual void OnTimeServerStage() { TimeRefresh::StartOnDeviceClock(); }
    // Answers false only when the run is online, the configuration is at Success and the clock is
    // at Success; an offline run is therefore reported as having issues. The dialog is shown only
    // when offline mode is not allowed, and otherwise the caller simply continues offline.
    virtual bool CheckForConnectionIssues() {
        if (!IsOfflineMode && remoteConfigInitialized == RemoteConfigStatus::Success &&
            TimeUpdateStatus() == Utils::State::Success)
            return false;
        const int errorCode = ConnectionCheck::ErrorCode(
            static_cast<StandardModule::RemoteConfigStatus>(remoteConfigInitialized), TimeUpdateStatus());
        if (!allowOfflineMode) DisplayWifiErrorMessage(errorCode);
        return true;
    }
    // The native alert (an in-game panel here); its button tries again.
    virtual void DisplayWifiErrorMessage(int errorCode) {
        ConnectionCheck::ShowErrorDialog(errorCode, connectionPopupShowing, [this] { QuitGame(); });
    }
    // The connection-error dialog's button: fetch remote configuration again, refresh the clock, then
    // run the connection check again, so start-up resumes once the connection is back.
    virtual void QuitGame() {
        // Both statuses are reset first, so a connection check made before the retry has finished
        // cannot pass on old results. The refreshing test keeps a second press from starting
        // another routine beside the one already running.
        TrustedClock::SetTimeUpdateStatus(Utils::State::Pending);
        remoteConfigInitialized = RemoteConfigStatus::NotInit;
        if (!refreshing) this->StartRoutine(RefreshInternet());
    }
    // Network time when a source answers; otherwise the device clock, as stage TimeServer trusts it.
    virtual engine::Routine RefreshClock() {
        co_await timeRefresh.SetGameStartedTime();
        // Overrides of OnTimeServerStage are honoured here too, so the retry falls back to the
        // same clock choice that the TimeServer stage makes.
        if (TimeUpdateStatus() != Utils::State::Success) OnTimeServerStage();
    }
    void SetGameStartedTime() { this->StartRoutine(timeRefresh.SetGameStartedTime()); }
    // The two callbacks let the refresh ask whether the TimeServer stage is current and move
    // start-up to ConnectionCheck, without knowing the manager's type.
    TimeRefresh timeRefresh{{[this] { return _currentStage == LoadingStage::TimeServer; },
                             [this] { SetLoadingStage(LoadingStage::ConnectionCheck); }}};
    bool connectionPopupShowing = false;
    double connectionRetrySeconds = 2;  // between attempts

    static bool CheckIfNewVersionAvailable(const std::string& currentVersion, double minVersionRequested) {
        return VersionCheck::CheckIfNewVersionAvailable(currentVersion, minVersionRequested);
    }
    virtual void CheckForForceUpdateLatestGameVersion() {
        // askedToUpdate keeps a second dialog from opening while one is up. The dialog's callback
        // clears it, after which another call may show the dialog again.
        if (!NeedToUpdateGame || askedToUpdate) return;
        askedToUpdate = true;
        VersionCheck::ShowUpdateDialog([this] { askedToUpdate = false; });
    }
    virtual std::string GetGameRatingLink() { return StoreLinks::GetGameRatingLink(gameRatingLink); }
    virtual std::string GetUpdateGameLink() { return StoreLinks::GetUpdateGameLink(); }
    // The rating prompt (the game's panel under a parent, else the store's review prompt).
    virtual void ShowRatePopup(engine::GameObject* parentCanvasToShowFakePopup) {
        storeReview.ShowRatePopup(parentCanvasToShowFakePopup);
    }
    RateScheduler RateChecker;
    // Must stay below RateChecker: members are initialised in the order they are declared, and
    // this initialiser uses it.
    StoreReview storeReview{RateChecker};
    PushMessages push;
    // The local-notifications component on this object, taken at creation (none: no notification or push
    // set-up).
    LocalNotifications* notificationsManager = nullptr;

    // ===== remote configuration =====
    virtual std::map<std::string, services::RemoteConfigValue> SetUpRemoteConfigDefaultValues() {
        auto table = remoteFields.Defaults("framework");
        // Overwrites the section's own default with the link that GetGameRatingLink works out, so
        // the service's default and the rating link agree.
        table["gameLink"] = services::RemoteConfigValue(GetGameRatingLink());
        SendANRPreloadStateEvent("rcDefaults");
        return table;
    }
    // An override has to call this version, or the framework's keys, the sanity value among them,
    // are never copied. CopyActive comes first because the popup, the rating rules and the
    // excluded devices are all derived from what it copied.
    virtual void SetConfigVariables() {
        auto& service = MoskRemoteServices::RemoteConfig();
        remoteFields.CopyActive(
            "framework", [&](const std::string& k) { return service.GetValue(k); },
            [&](const std::string& k) { return service.GetDefault(k); });
        if (!RemotePopup.empty()) ParsePopup();
        RateChecker.UpdateRateParms(ShowRateDialog, CurrentVersion, CheckRatingVersion);
        AppendExcludedDevices(remoteFields.Value("AdditionalExcludedDevices").is_string()
                                  ? remoteFields.Value("AdditionalExcludedDevices").template get<std::string>()
                                  : std::string());
    }
    // Copies the active values into the fields once, until ActivateConfigComplete lowers the flag
    // for a newer set; an offline run copies nothing. serverKeys is rebuilt first so that
    // RemoteValue can tell the server's keys from mere defaults. Experiments are configured before
    // OnExperimentsLoaded, so an override of it finds both the fields and the experiment table
    // ready.
    void CheckAndSetConfigVariables() {
        if (isRemoteCofigVariablesSet || IsOfflineMode) return;
        isRemoteCofigVariablesSet = true;
        serverKeys.clear();
        for (const auto& [key, value] : MoskRemoteServices::RemoteConfig().Active()) serverKeys.insert(key);
        SetConfigVariables();
        ConfigureExperimentVariables();
        OnExperimentsLoaded();
        ParseEventSendProbability();
    }
    // Logs the outcome of a finished task and returns true only if it neither failed nor was
    // cancelled. On false it has already gone through FailRemoteConfig, so a caller just returns;
    // a task that is both cancelled and faulted is logged as cancelled, with its exception after
    // that.
    bool verifyServiceTaskResult(bool canceled, bool faulted, const std::string& exception,
                                 const std::string& taskName) {
        if (canceled) engine::Debug::LogError(taskName + " task was canceled. Setting status to Failed.");
        else if (faulted)
            engine::Debug::LogError(
                taskName + " task encountered some error. Setting status to Failed. Full stack trace follows:");
        else engine::Debug::Log(taskName + " completed successfully!");
        if (!canceled && !faulted) return true;
        if (faulted) engine::Debug::LogError(exception);
        FailRemoteConfig();
        return false;
    }
    template <class Task>
    bool verifyServiceTaskResult(const Task& task, const std::string& taskName) {
        return verifyServiceTaskResult(task.IsCanceled(), task.IsFaulted(), task.Exception(), taskName);
    }
    // Covers a task that throws while being started; an error that arises later is left to
    // verifyServiceTaskResult. An empty result means that the status is already Failed and the
    // RemoteConfig stage, if current, has been left.
    template <class Starter>
    auto trySafeStartServiceTask(const std::string& taskName, Starter starter) -> std::optional<decltype(starter())> {
        try {
            return starter();
        } catch (const std::exception& e) {
            engine::Debug::LogError("Some issue occurred with " + taskName + ": " + e.what() +
                                    ", setting status to Failed. Full stack trace follows:\n" + e.what());
            FailRemoteConfig();
            return std::nullopt;
        }
    }
    // Reads the service's own record of the fetch, since a fetch task can complete without having
    // brought values. Success leaves remoteConfigInitialized alone, because activation is still to
    // come. The caller treats Pending like Failure.
    virtual services::LastFetchStatus FetchConfigComplete() {
        const auto info = MoskRemoteServices::RemoteConfig().Info();
        switch (info.lastFetchStatus) {
            case services::LastFetchStatus::Pending:
                remoteConfigInitialized = RemoteConfigStatus::Pending;
                engine::Debug::Log("Latest Fetch call still pending.");
                break;
            case services::LastFetchStatus::Failure:
                remoteConfigInitialized = RemoteConfigStatus::Failed;
                // After a failed fetch the fields still take the values that the service holds as
                // active, so the rest of start-up does not run on unset fields.
                CheckAndSetConfigVariables();
                if (info.lastFetchFailureReason == services::FetchFailureReason::Throttled)
                    engine::Debug::LogError("Remote config fetch throttled until " +
                                            std::to_string(info.throttledEndTimeMs) + " (" +
                                            UtcTimeText(info.throttledEndTimeMs) + ")");
                else if (info.lastFetchFailureReason == services::FetchFailureReason::Error)
                    engine::Debug::LogError("Remote Config fetch failed for unknown reason");
                else engine::Debug::LogError("Remote config fetch failed with unknown error code");
                break;
            case services::LastFetchStatus::Success:
                engine::Debug::Log("Remote config data fetched and ready to activate (last fetch time " +
                                   std::to_string(info.fetchTimeMs) + ").");
                break;
        }
        SendANRPreloadStateEvent("rcFetched");
        return info.lastFetchStatus;
    }
    void ActivateConfigComplete(const services::ServiceTask<bool>& activateTask) {
        engine::Debug::Log("Activating config...");
        if (activateTask.IsFaulted()) {
            engine::Debug::LogError(activateTask.Exception());
            remoteConfigInitialized = RemoteConfigStatus::Failed;
            return;
        }
        // A false result means there was nothing new to activate. It is not treated as a failure:
        // the active values are still copied below.
        if (!activateTask.Result()) engine::Debug::LogWarning("Remote Config was already activated");
        // Activated values are always applied, also after a failed fetch copied the earlier ones in this
        // run (the connection dialog's retry): what the copy runs is safe to run again.
        isRemoteCofigVariablesSet = false;
        CheckAndSetConfigVariables();
        // Set after the copy, so code that sees Success through RemoteConfigSucceeded finds the
        // fields and experiments already filled.
        remoteConfigInitialized = RemoteConfigStatus::Success;
    }
    void RemoteConfigSuccess() {
        // A failed activation keeps its status; the stage still moves on.
        if (_currentStage == LoadingStage::RemoteConfig) {
            // Outside the RemoteConfig stage, as in the connection dialog's retry, neither the
            // stage nor the status is touched here; ActivateConfigComplete has set the status by
            // then.
            SetLoadingStage(LoadingStage::TimeServer);
            if (remoteConfigInitialized != RemoteConfigStatus::Failed)
                remoteConfigInitialized = RemoteConfigStatus::Success;
        }
        // Marks this version as having completed a configuration round. WaitForRemoteConfig
        // compares it on the next start to decide whether the time limit may apply.
        engine::PlayerPrefs::SetFloat("VersionRan", ParseVersion(engine::Application::version()));
    }
    // Milliseconds since 1970 as a reader takes them in: "2027-01-04 06:21:05 UTC".
    static std::string UtcTimeText(int64_t ms) {
        const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
        std::tm utc{};
        char text[32] = "";
        // A time that cannot be converted leaves the text empty. The result is 23 characters long
        // and fits the 32-byte buffer.
        if (::gmtime_r(&seconds, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
        return text;
    }
    // stof reads only the leading number, so "1.12.3" gives 1.12 and "1.12.4" counts as the same
    // version. Text without a number, or with one out of range, gives 0.
    static float ParseVersion(const std::string& version) {
        try {
            return std::stof(version);
        } catch (const std::exception&) {
            return 0.0f;
        }
    }

    // ===== experiments =====
    void ConfigureExperimentVariables() {
        SendANRPreloadStateEvent("configExperimentV");
        auto& service = MoskRemoteServices::RemoteConfig();
        // The result is not needed: a malformed mapping leaves the tables as they were, and the
        // caching and the summary below then work on those.
        experiments.Configure(service.GetValue("experimentMapping").StringValue(),
                              [&](const std::string& key) { return service.GetValue(key).LongValue(); });
        // Writing the values to the settings is left to the main thread's queue. The lambda
        // captures nothing, because the table is static, so it may run after this manager is gone.
        Utils::MainThreadDispatcher::Enqueue([] { experiments.CacheLastValues(); });
        rConfigInfo = experiments.Summary();
        SendANRPreloadStateEvent("configExperimentVDone");
    }
    // The manager's own answer; the game reads experiments through RemoteValues.
    int32_t GetExperimentValue(const std::string& experimentName, int32_t defaultDevelopmentValue = 0) const {
        (void)defaultDevelopmentValue;
        return ExperimentValue(experimentName).value_or(0);
    }
    std::optional<int32_t> ExperimentValue(const std::string& experimentName) const override {
        // An offline run has no mapping from the server, so it answers with what CacheLastValues
        // stored in an earlier run. The table in memory is not consulted.
        if (IsOfflineMode) return ExperimentTable::StoredValue(experimentName);
        const auto identifier = experiments.IdentifierOf(experimentName);
        if (!identifier) {
            std::string names;
            // The known names are listed in the error so that a misspelt experiment can be spotted
            // in the log.
            for (const auto& n : experiments.Names()) names += (names.empty() ? "" : ", ") + n;
            engine::Debug::LogError("No experimentKey found for " + experimentName + ". Available keys: " + names);
            return std::nullopt;
        }
        return experiments.ValueOf(*identifier);
    }
    int32_t GetMoskAdsABC() const { return UseMoskAds ? RemoteValues::Experiment("useMoskAdsAB") : 0; }
    std::optional<nlohmann::json> RemoteValue(const std::string& key) const override {
        // A key known only from the defaults gives nothing, as does one read before the copy, so a
        // caller can apply its own fallback instead of taking a default for the server's answer.
        if (!isRemoteCofigVariablesSet || !serverKeys.count(key)) return std::nullopt;
        auto copied = remoteFields.Value(key);
        if (copied.is_null()) return MoskRemoteServices::RemoteConfig().GetValue(key).json();  // no field of ours
        return copied;
    }

    static const char* ToString(LoadingStage stage) { return StandardModule::ToString(stage); }

protected:
    // Ties remote key names to members by address, so the object must not move afterwards. The key
    // is the server's spelling and may differ from the member's name, as "prod_url" does from
    // prodUrl. A remote key without a binding here or in the game's constructor has no field and
    // is read through RemoteValue.
    MoskGameManager() {
        auto bind = [this](const char* key, RemoteConfigFields::Field field) { remoteFields.Bind(key, field); };
        remoteFields.LoadSection("framework");
        bind("forceUpdateVersion", &forceUpdateVersion);
        bind("gameLink", &gameRatingLink);
        bind("showAdsLevel", &showAdsLevel);
        bind("showRateDialog", &ShowRateDialog);
        bind("hideRewarded", &hideRewarded);
        bind("timeBetweenInterstitials", &TimeBetweenInterstitials);
        bind("showNoAds", &showNoAds);
        bind("cameraTest", &cameraTest);
        bind("DifficultyTest", &DifficultyTest);
        bind("OnlineDisabled", &OnlineDisabled);
        bind("adNetwork", &adNetwork);
        bind("screenSleepTime", &screenSleepTime);
        bind("showLunchNotifs", &showLunchNotifs);
        bind("showNightNotifs", &showNightNotifs);
        bind("showEveningNotifs", &showEveningNotifs);
        bind("CheckRatingVersion", &CheckRatingVersion);
        bind("MaxAdRefetchDelay", &MaxAdRefetchDelay);
        bind("AlwaysAllowAds", &AlwaysAllowAds);
        bind("LogEventsToMonitoring", &LogEventsToMonitoring);
        bind("EventSendProbabilityJson", &EventSendProbabilityJson);
        bind("UseMoskAds", &UseMoskAds);
        bind("RemotePopup", &RemotePopup);
        bind("RemoteAssetBundles", &RemoteAssetBundles);
        bind("prod_url", &prodUrl);
        bind("stage_url", &stageUrl);
        bind("RemoteConfigSanityCheck", &SanityCheck);
        SanityCheck = 0;  // only a copied value sets it
    }

    void Awake() override {
        Singleton<T>::Awake();
        // A component left disabled by the singleton step must not register itself, start a probe
        // or add a frame hook; the rest of Awake is for the running manager only.
        if (!this->enabled()) return;
        current = this;
        ManagerAccess::Register(this);
        MoskDebug::Register();
        TrustedClock::SetAdvancingDays(SetAdvanceDays);
        // Started here, well before the PingCheck stage, so the measurement runs alongside the
        // earlier stages. pingStartTime is taken straight after it and serves as the measure while
        // the probe has no result.
        connectionPing = services::LatencyProbe::Start(
            services::LatencyProbe::ConfiguredTarget(MoskRemoteServices::RemoteConfig().url()));
        pingStartTime = clock.NowMs();
        AndroidANRInfo::Instance()->StartAppStartUp();
        if (!this->template GetComponent<DDOL>())
            engine::Debug::LogError(
                "[MoskGameManager] The manager's object has no DDOL: it will not survive the scene change.");
        SendANRPreloadStateEvent("awake");
        CurrentVersion = engine::Application::version();
        engine::FrameLoop::SetTargetFrameRate(60);
        mapLoaded = false;
        notificationsManager = this->template GetComponent<LocalNotifications>();
        // Writes queued saves at the end of each frame. The returned id is kept because OnDestroy
        // needs it to remove the hook.
        saveQueueHook =
            engine::FrameLoop::AddPerFrameHook(engine::FramePhase::EndOfFrame, [] { FileSave::FlushSaveQueue(); });
    }
    void Start() override {
        InitTips();
        SendANRPreloadStateEvent("start");
        // From here on the status is Pending, so a connection check can tell a fetch without an
        // answer from one never begun.
        remoteConfigInitialized = RemoteConfigStatus::Pending;
        engine::AudioMixer::Instance().SetMasterVolume(engine::PlayerPrefs::GetFloat("SoundVolume", 1.0f));
        RateChecker.UpdateRateParms(ShowRateDialog, CurrentVersion, CheckRatingVersion);
    }
    void Update() override {
        // The stage runs before the progress bar is drawn, so the bar shows the stage reached in
        // this same frame.
        if (LoadingStageUpdated) LoadingStageUpdate();
        // A stage that waits (for an answer, a time-out, a job) checks again every frame until it moves on.
        if (LoadingStageUpdated) engine::FrameDemand::RequestFrame();
        CheckForUpdateProgressBar();
        CheckConnectionRegained();
        storeReview.Update();
        // Done once, on the first frame at Success. The constructor puts SanityCheck at 0 and the
        // copy is expected to bring 99, so another value shows that an override broke the chain of
        // SetUpRemoteConfigDefaultValues and SetConfigVariables.
        if (remoteConfigInitialized == RemoteConfigStatus::Success && !verifiedRemoteconfig) {
            verifiedRemoteconfig = true;
            if (SanityCheck != 99)
                engine::Debug::LogError(
                    "RemoteConfig initialized but the values are INCORRECT. SetUpRemoteConfigDefaultValues may not "
                    "start from the framework's dictionary, or SetConfigVariables may not call the framework's "
                    "version or may throw.");
        }
    }
    void OnDestroy() override {
        if (notificationsManager) notificationsManager->Dispose();
        engine::FrameLoop::RemovePerFrameHook(saveQueueHook);
        // Tested because a second manager may be destroyed while the first runs on; it must not
        // take away the running one.
        if (current == this) current = nullptr;
        ManagerAccess::Unregister(this);
        engine::Debug::Log("Destroying " + TypeName<T>());
    }

    // What the app services read (ManagerAccess).
    bool RemoteConfigSucceeded() const override { return remoteConfigInitialized == RemoteConfigStatus::Success; }
    bool DependencyCheckCompleted() const override { return dependencyCheckAnswered; }
    std::string ExperimentSummary() const override { return rConfigInfo; }
    ReminderValues Reminders() const override { return {tips, showNightNotifs, showEveningNotifs, showLunchNotifs}; }
    double SendProbability(const std::string& eventName) const override {
        auto found = EventSendProbability.find(eventName);
        return found == EventSendProbability.end() ? 1.0 : found->second;
    }

    // The remote-service layer's dependency check.
    virtual services::ServiceTask<MoskRemoteServices::DependencyStatus> CheckDependencies() {
        return MoskRemoteServices::CheckAndFixDependenciesAsync();
    }
    virtual void SubscribeAssetBundlesLoaded(std::function<void()> handler) {
        ContentReadiness::SubscribePackagesLoaded(std::move(handler));
    }
    virtual bool AssetBundlesReady() { return ContentReadiness::AssetBundlesReady(); }

    // Moves start-up on only if it is waiting in RemoteConfig. During the connection dialog's
    // retry the stage is ConnectionCheck, so only the status changes, and RefreshInternet then has
    // the check run again.
    void FailRemoteConfig() {
        remoteConfigInitialized = RemoteConfigStatus::Failed;
        if (_currentStage == LoadingStage::RemoteConfig) SetLoadingStage(LoadingStage::TimeServer);
    }

private:
    void RunServiceDeps() {
        try {
            auto task = CheckDependencies();
            this->StartRoutine(AwaitDependencies(task));
        } catch (const std::exception& e) {
            // A check that cannot even be started counts as a failed configuration, but start-up
            // goes on to PingCheck just as it does when the answer is bad.
            engine::Debug::LogError(std::string("[MoskGameManager] Dependency check failed: ") + e.what());
            remoteConfigInitialized = RemoteConfigStatus::Failed;
            SetLoadingStage(LoadingStage::PingCheck);
        }
    }
    // The task is taken by value because RunServiceDeps returns while this routine is still
    // waiting; a reference to its local would dangle. Every outcome ends in PingCheck.
    // dependencyCheckAnswered is set only by a real answer, good or bad, and not by a faulted or
    // cancelled task.
    engine::Routine AwaitDependencies(services::ServiceTask<MoskRemoteServices::DependencyStatus> task) {
        while (!task.IsCompleted()) co_await engine::NextFrame{};
        if (task.IsFaulted() || task.IsCanceled()) {
            remoteConfigInitialized = RemoteConfigStatus::Failed;  // and start-up goes on
        } else if (task.Result() != MoskRemoteServices::DependencyStatus::Available) {
            engine::Debug::LogError("Could not resolve all dependencies: " +
                                    std::to_string(static_cast<int>(task.Result())));
            localServicesInitialized = false;
            dependencyCheckAnswered = true;
        } else {
            localServicesInitialized = true;
            dependencyCheckAnswered = true;
        }
        SetLoadingStage(LoadingStage::PingCheck);
    }

    void RunPingCheck() {
        const double now = clock.NowMs();
        const bool finished = connectionPing && connectionPing->isDone();
        // A failed probe never measured anything: the network is unusable.
        double latency = now - pingStartTime;
        // With the limit at 1000 ms, a probe still running after 400 ms is checked again next
        // frame, one still running at 1001 ms takes the slow branch, and one finished in 120 ms
        // passes. A failed probe gets 1e300, which is above any limit that fits acceptablePing.
        if (finished) latency = connectionPing->succeeded() ? connectionPing->elapsedMs() : 1e300;
        if (latency > acceptablePing) {
            engine::Debug::LogWarning("Starting in offline mode because a network latency of > " +
                                      std::to_string(acceptablePing) + "ms is detected.");
            // When offline mode is not allowed this leaves the run online, and the decision falls
            // to the ConnectionCheck stage.
            IsOfflineMode = allowOfflineMode;
        } else if (!finished) {
            RecheckStage();
            return;
        } else {
            remoteConfigStart = now;
        }
        SetLoadingStage(LoadingStage::RemoteConfig);
    }

    void WaitForRemoteConfig() {
        if (allowUnreliableRemoteConfig && !warnedUnreliable) {
            warnedUnreliable = true;
            engine::Debug::LogWarning(
                "WARNING: Remote Config running in 'fast and unreliable' mode! There is ABSOLUTELY NO guarantee "
                "that Remote Config variables will be correct on first launch! Make sure your game has SANE DEFAULTS!");
        }
        if (!defaultsBuilt) {
            // Read once: this runs every frame of the wait, and only a fetch that ends the wait stores it.
            versionRanBefore =
                engine::PlayerPrefs::GetFloat("VersionRan", 0.0f) == ParseVersion(engine::Application::version());
            // Kept in a member, since FetchRemoteConfig reads the table later and the connection
            // retry uses it again without rebuilding it.
            defaults = SetUpRemoteConfigDefaultValues();
            defaultsBuilt = true;
            // Runs only in the first pass, guarded by defaultsBuilt; later passes of this stage
            // must not start a second fetch.
            this->StartRoutine(FetchRemoteConfig());
        } else if ((versionRanBefore || allowUnreliableRemoteConfig) && canActivateFetchedConfig &&
                   clock.NowMs() - remoteConfigStart > remoteConfigTimeoutMs) {
            engine::Debug::LogWarning(
                "Moving on without remote config because it's taking too long, config will be activated on next "
                "start!");
            canActivateFetchedConfig = false;
        }
        // Keeps this stage polling. The test is there because the fetch routine may already have
        // moved start-up to TimeServer.
        if (_currentStage == LoadingStage::RemoteConfig) RecheckStage();
    }

    // Works in a fixed order: set the defaults, activate a configuration stored by an earlier run,
    // fetch, then activate the new values or mark them for the next start. The defaults come first
    // so that a key the server does not send still has a value. Where a step fails, the helper
    // that noticed it has set the Failed status, so the routine can just return. Both the
    // RemoteConfig stage and RefreshInternet run it.
    engine::Routine FetchRemoteConfig() {
        const bool fetchedAndWaiting = engine::PlayerPrefs::GetInt("configFetchedAndWaiting", 0) == 1;
        engine::Debug::LogWarning("Dynamic deep links not set up for this project.");
        auto& service = MoskRemoteServices::RemoteConfig();
        SendANRPreloadStateEvent("rcSetDefaults");
        auto setDefaults =
            trySafeStartServiceTask("SetDefaultsAsync", [&] { return service.SetDefaultsAsync(defaults); });
        if (!setDefaults) co_return;
        while (!setDefaults->IsCompleted()) co_await engine::NextFrame{};
        if (!verifyServiceTaskResult(*setDefaults, "SetDefaultsAsync")) co_return;
        if (fetchedAndWaiting) {
            // Cleared before activation is tried, so a stored configuration that cannot be
            // activated is not tried again on the next start.
            engine::PlayerPrefs::SetInt("configFetchedAndWaiting", 0);
            auto activate = trySafeStartServiceTask("ActivateAsync", [&] { return service.ActivateAsync(); });
            if (activate) {
                while (!activate->IsCompleted()) co_await engine::NextFrame{};
                if (!verifyServiceTaskResult(*activate, "ActivateAsync")) co_return;
                ActivateConfigComplete(*activate);
                // The stored configuration is now this run's. The fetch below still takes place,
                // but its result is kept for the next start, so values do not change in the middle
                // of a run.
                canActivateFetchedConfig = false;
                // Lets start-up go on without waiting for the fetch that follows.
                RemoteConfigSuccess();
            }
        }
        SendANRPreloadStateEvent("rcFetch");
        auto fetch = trySafeStartServiceTask("FetchAsync", [&] { return service.FetchAsync(0); });
        if (!fetch) co_return;
        while (!fetch->IsCompleted()) co_await engine::NextFrame{};
        if (!verifyServiceTaskResult(*fetch, "FetchAsync")) co_return;
        // The task completing is not enough: the service's own status must be Success. Anything
        // else, Pending included, ends as Failed, and start-up leaves the RemoteConfig stage.
        if (FetchConfigComplete() != services::LastFetchStatus::Success) {
            remoteConfigInitialized = RemoteConfigStatus::Failed;
            engine::Debug::LogError("Failed fetching remote config.");
            if (_currentStage == LoadingStage::RemoteConfig) SetLoadingStage(LoadingStage::TimeServer);
            co_return;
        }
        if (canActivateFetchedConfig) {
            auto activate = trySafeStartServiceTask("ActivateAsync", [&] { return service.ActivateAsync(); });
            if (!activate) co_return;
            while (!activate->IsCompleted()) co_await engine::NextFrame{};
            if (!verifyServiceTaskResult(*activate, "ActivateAsync")) co_return;
            ActivateConfigComplete(*activate);
            RemoteConfigSuccess();
        } else {
            engine::Debug::Log("Remote config fetched late, not activating yet...");
            // The next start finds this mark and activates the values before it fetches again.
            engine::PlayerPrefs::SetInt("configFetchedAndWaiting", 1);
            RemoteConfigSuccess();
        }
    }

    void InitAttribution(bool requestAtt) {
        int delay = 0;
        if (services::AttributionService::TrackingAuthorizationStatus() ==
            services::AttributionService::TrackingStatus::NotDetermined) {
            attResponded = false;
            services::AttributionService::RequestTrackingAuthorization();
            // Allows for the wait in StartAttributionAndLoadGame: its counter runs from 0 to 10
            // inclusive, so at most 11 waits of 0.2 s, about 2.2 s. When the user has already
            // answered there is no wait at all.
            delay = 10;
        }
        this->StartRoutine(StartAttributionAndLoadGame(requestAtt, delay));
    }
    engine::Routine StartAttributionAndLoadGame(bool requestAtt, int delay) {
        SendANRPreloadStateEvent("attStart");
        int counter = 0;
        // Ends on whichever comes first: a decided status, attResponded, or the last permitted
        // wait. Attribution then starts even without an answer, so an ignored prompt cannot hold
        // up the game.
        while (services::AttributionService::TrackingAuthorizationStatus() ==
                   services::AttributionService::TrackingStatus::NotDetermined &&
               !attResponded && counter <= delay) {
            co_await engine::WaitForSecondsRealtime{0.2};
            ++counter;
        }
        services::AttributionService::Start(attributionGuid, requestAtt);
        // The answer arrives through a callback, possibly after start-up has moved on; nothing
        // below waits for it.
        services::AttributionService::GetAttributionData([this](const std::string& data) {
            engine::Debug::Log("Received attribution data: " + data);
            this->StartRoutine(SendAchievementOnceIdKnown());
            attributionAdvertisingId = services::AttributionService::AdvertisingIdentifier();
        });
        AnalyticsInstance::Instance()->GetAnalyticsInstanceIdAsync();
        this->StartRoutine(push.InitNotification(notificationsManager, dependencyCheckAnswered, adNetwork == 1));
        SendANRPreloadStateEvent("attDone");
        HasAttributionInit = true;
        // Comes last because it releases the AttributionInit stage, which does not poll. A return
        // added above this line would leave an online start-up standing there.
        LoadGame();
    }

    // The attribution may answer before the analytics app-instance id has: the achievement waits for it
    // a while (it is sent once per id, so a late id on a later start still gets its one).
    engine::Routine SendAchievementOnceIdKnown() {
        // At most 50 waits of 0.2 s, so 10 s. After that the event is sent for whatever id there
        // is, even an empty one.
        for (int i = 0; i < 50 && AnalyticsInstance::Instance()->analyticsId.empty(); ++i)
            co_await engine::WaitForSecondsRealtime{0.2};
        AnalyticsInstance::Instance()->SendAchievementEvent();
    }

    void EnterMainScene() {
        // No recheck is asked for here, so the error is logged once and not on every frame.
        if (!async) {
            engine::Debug::LogError(
                "Somehow, we have attempted to enter the main scene while async - the variable representing the scene "
                "load progress - is null. Problem most likely lies in CheckToLoadNextLevel.");
            return;
        }
        // With activation held back by LoadLevel, 0.9 is taken as loaded; waiting for 1.0 would
        // wait for the activation that this method itself has to allow.
        if (async->progress() < 0.9f) {
            RecheckStage();
            return;
        }
        // Every job is looked at again in each pass, since WaitFor may have added one meanwhile.
        // The first unfinished one holds the scene back for another frame.
        for (const auto& job : pendingJobs)
            if (!job.IsCompleted()) {  // a failed job has completed too
                async->SetAllowSceneActivation(false);
                RecheckStage();
                return;
            }
        // Called before activation is allowed, so the callback can use the jobs' results while the
        // loading scene is still in place.
        if (onJobsFinished) onJobsFinished();
        AndroidANRInfo::Instance()->EndAppStartUp();
        async->SetAllowSceneActivation(true);
        SetLoadingStage(LoadingStage::AdManagerInit);
    }
    void CheckForAdManagerWakeUp() {
        if ((remoteConfigInitialized == RemoteConfigStatus::Failed ||
             remoteConfigInitialized == RemoteConfigStatus::Success) &&
            !adManagerStarted) {
            adManagerStarted = true;
            this->StartRoutine(WakeUpAdManager());
        }
    }
    // The advertising manager is made by the main scene, which may still be activating.
    engine::Routine WakeUpAdManager() {
        // Looks once a frame for up to 300 frames, about 5 s at the 60 frames per second set in
        // Awake, and then gives up on ads for this run.
        for (int frame = 0; frame < 300 && !AdvertisingAccess::Current(); ++frame) co_await engine::NextFrame{};
        auto* ads = AdvertisingAccess::Current();
        if (!ads) {
            engine::Debug::Log("[MoskGameManager] No advertising manager: no ads in this run.");
            co_return;
        }
        ads->WakeUp(nullptr);
        ads->StartAdSdk();
    }
    // Offline start: every few seconds a probe of the configured address; the first that connects
    // restarts advertising once.
    void CheckConnectionRegained() {
        if (!IsOfflineMode || !allowOfflineMode || AdsReinitialized) return;
        // A finished probe is read once and dropped, which makes room for the next one. Until a
        // probe has finished no other is started, however long it takes.
        if (regainProbe && regainProbe->isDone()) {
            const bool reachable = regainProbe->succeeded();
            regainProbe.reset();
            if (reachable) {
                AdsReinitialized = true;
                engine::Debug::Log("[MoskGameManager] Connection regained: starting advertising.");
                if (auto* ads = AdvertisingAccess::Current()) ads->StartAdSdk();
                return;
            }
        }
        const double now = clock.NowMs();
        // The interval counts from one probe's start to the next: with 5000 ms, a probe begun at 0
        // and done at 300 is followed by one at 5000, but one done at 7000 is followed at once.
        // lastRegainProbeMs begins at -1e300, so the first probe does not wait.
        if (!regainProbe && now - lastRegainProbeMs >= regainProbeIntervalMs) {
            lastRegainProbeMs = now;
            regainProbe = services::LatencyProbe::Start(
                services::LatencyProbe::ConfiguredTarget(MoskRemoteServices::RemoteConfig().url()));
        }
    }

    void ParsePopup() {
        // Parsing with exceptions off turns malformed text into a value that is not an object, so
        // the popup keeps its earlier content. Keys absent from a valid object fall back to
        // inactive and empty texts.
        const auto parsed = nlohmann::json::parse(RemotePopup, nullptr, false);
        if (!parsed.is_object()) return;
        remotePopup.isActive = parsed.value("isActive", false);
        remotePopup.title = parsed.value("title", "");
        remotePopup.text = parsed.value("text", "");
    }
    // Adds to the list and never clears it; the duplicate test keeps it from growing when the
    // configuration is copied a second time.
    void AppendExcludedDevices(const std::string& list) {
        std::stringstream items(list);
        std::string item;
        while (std::getline(items, item, ',')) {
            const auto first = item.find_first_not_of(" \t");
            if (first == std::string::npos) continue;  // an empty entry would exclude every device
            // Trims the ends but keeps inner spaces: in " AB c " the first kept character is at 1
            // and the last at 4, so 4 characters remain and give "ab c". The entry is known to
            // hold such a character, so the second search cannot fail.
            item = engine::AsciiLower(item.substr(first, item.find_last_not_of(" \t") - first + 1));
            if (std::find(excludedDevices.begin(), excludedDevices.end(), item) == excludedDevices.end())
                excludedDevices.push_back(item);
        }
    }
    void ParseEventSendProbability() {
        const auto parsed = nlohmann::json::parse(EventSendProbabilityJson, nullptr, false);
        // Built aside and moved into place only when all entries are numbers, so a malformed text
        // leaves the previous probabilities in force. One bad entry rejects the whole table.
        std::map<std::string, float> table;
        bool ok = parsed.is_object();
        if (ok)
            for (const auto& [key, value] : parsed.items()) {
                if (!value.is_number()) {
                    ok = false;
                    break;
                }
                // Brings values into the range of a probability: 1.5 becomes 1 and -0.2 becomes 0.
                table[key] = std::clamp(value.template get<float>(), 0.0f, 1.0f);
            }
        if (!ok) {
            const std::string alert =
                "Error parsing EventSendProbabilityJson " + EventSendProbabilityJson + ": not an object of numbers";
            engine::Debug::LogError("[Alert] " + alert);
            // The log gets the error each time, but the alerts channel only when the text differs
            // from the one last reported, because a retry can parse the same text again.
            if (alertedEventSendProbabilityJson != EventSendProbabilityJson) {
                alertedEventSendProbabilityJson = EventSendProbabilityJson;
                MoskNetworkUtils::YeetMessageToAlertsChannel(alert);
            }
            return;
        }
        EventSendProbability = std::move(table);
        std::string entries;
        for (const auto& [k, v] : EventSendProbability) {
            // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
            std::ostringstream number;
            number << v;
            entries += (entries.empty() ? "" : ",") + k + "=" + number.str();
        }
        engine::Debug::Log("EventSendProbability Dict: " + entries);
    }
    // The retry behind the connection dialog. Activation is allowed again so that fetched values
    // take effect in this run and are not left for the next start. The configuration comes before
    // the clock, and refreshing is lowered only after both, so QuitGame cannot start a second
    // retry in between. The final recheck makes the ConnectionCheck stage judge the new statuses:
    // it either lets start-up go on or shows the dialog again.
    engine::Routine RefreshInternet() {
        refreshing = true;
        co_await engine::WaitForSecondsRealtime{connectionRetrySeconds};
        canActivateFetchedConfig = true;
        co_await FetchRemoteConfig();
        co_await RefreshClock();
        refreshing = false;
        if (_currentStage == LoadingStage::ConnectionCheck) RecheckStage();
    }
    // Takes the action by value, so the routine owns it across the wait and the caller's copy may
    // be gone by then.
    static engine::Routine AfterOneFrame(std::function<void()> action) {
        co_await engine::NextFrame{};
        action();
    }

    LoadingStage _currentStage = LoadingStage::GameManagerInit;
    std::shared_ptr<services::LatencyProbe> regainProbe;
    double lastRegainProbeMs = -1e300;
    bool warnedUnreliable = false;
    bool refreshing = false;
    int saveQueueHook = 0;

protected:
    std::string attributionGuid;
};

}  // namespace StandardModule
