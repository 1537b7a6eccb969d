#include <gtest/gtest.h>

#include "services/PromptPanel.h"
#include "services/UrlOpener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "StartupFixture.h"
#include "engine/base/JobSystem.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/AdvertisingAccess.h"
#include "framework/ContentReadiness.h"
#include "framework/RemoteValues.h"
#include "puzzle/BoardCreator.h"
#include "support/BackendProcess.h"
#include "words/LexigridData.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordContentHooks.h"

using namespace startuptest;
using engine::PlayerPrefs;

namespace {

const std::vector<std::string> kStageOrder = {"GameManagerInit", "ServiceDeps",     "PingCheck",    "RemoteConfig",
                                              "TimeServer",      "ConnectionCheck", "VersionCheck", "AssetBundleInit",
                                              "LoadMainScene",   "AttributionInit", "AuthCheck",    "EnterMainScene",
                                              "AdManagerInit"};

const char* kServerDocument = R"({
  "showAdsLevel": 7,
  "cameraTest": "2",
  "timeBetweenInterstitials": "soon",
  "freeHintsPerDay": 5,
  "showHint": 0,
  "experimentMapping": "[{\"experiment\":\"C\",\"stringname\":\"wordPlacementAlgo\"},{\"experiment\":\"D\",\"stringname\":\"isdarkmodeenabled\"}]",
  "wordPlacementAlgo": 1,
  "isdarkmodeenabled": 1,
  "EventSendProbabilityJson": "{\"k\": 0.5, \"big\": 7}",
  "AdditionalExcludedDevices": "Pixel 5, ,pixel 5 ,"
})";

// Every stage ran, in order. AssetBundleInit has nothing of its own to run: the content manager
// answers in the frame the stage begins, so the machine may never log it.
void ExpectStageOrder(StartupRun& run) {
    auto ran = run.StagesRun();
    std::vector<std::string> expected;
    for (const auto& stage : kStageOrder)
        if (stage != "AssetBundleInit" && stage != "AdManagerInit") expected.push_back(stage);
    std::erase(ran, "AssetBundleInit");
    std::erase(ran, "AdManagerInit");
    EXPECT_EQ(ran, expected);
    for (int stage = 0; stage <= 11; ++stage) EXPECT_TRUE(run.manager->stageComplete[stage]) << stage;
}

TEST(Startup, OfflineStartWalksEveryStageAndEntersMainWithoutDialog) {
    StartupRun run("");
    ASSERT_TRUE(run.RunToMain(3));
    ExpectStageOrder(run);
    run.host.Step(2);
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::AdManagerInit);
    EXPECT_TRUE(run.manager->IsOfflineMode);
    EXPECT_TRUE(run.host.HasLog("Starting in offline mode because a network latency of > 1000ms is detected."));
    EXPECT_FALSE(run.host.HasLog("Connection Error"));
    EXPECT_EQ(run.manager->showAdsLevel, 10);                             // defaults
    EXPECT_EQ(run.manager->GetExperimentValue("IsTimedModeEnabled"), 0);  // nothing cached
    PlayerPrefs::SetInt("experiment-ISDARKMODEENABLED-lastValue", 1);     // as an earlier run left it
    EXPECT_TRUE(run.manager->IsDarkModeEnabled());
    EXPECT_FALSE(run.host.HasLog("No experimentKey found"));
    EXPECT_EQ(StandardModule::RemoteValues::Read("showAdsLevel", 0).layer,
              StandardModule::RemoteValues::Layer::RegisteredDefault);  // offline: nothing copied
    // The manager outlives the start-up scene and keeps serving.
    EXPECT_EQ(Manager::Instance(), run.manager);
}

TEST(Startup, FetchedValuesAreActivatedCopiedAndServeExperiments) {
    testsupport::BackendProcess backend(kServerDocument);
    ASSERT_TRUE(backend.running());
    StartupRun run(backend.url("/config"));
    ASSERT_TRUE(run.RunToMain(5));
    run.host.Step(3);  // the experiment cache is written a frame later
    Manager& m = *run.manager;
    EXPECT_FALSE(m.IsOfflineMode);
    EXPECT_EQ(m.remoteConfigInitialized, Status::Success);
    ExpectStageOrder(run);
    EXPECT_EQ(m.showAdsLevel, 7);
    EXPECT_EQ(m.cameraTest, 2);                 // a number sent as text
    EXPECT_EQ(m.TimeBetweenInterstitials, 14);  // wrongly typed: its default, the rest still copied
    EXPECT_EQ(m.freeHintsPerDay, 5);            // a game key
    EXPECT_EQ(m.SanityCheck, 99);
    EXPECT_FALSE(run.host.HasLog("RemoteConfig initialized but the values are INCORRECT."));
    EXPECT_EQ(m.EventSendProbability, (std::map<std::string, float>{{"big", 1.0f}, {"k", 0.5f}}));
    EXPECT_EQ(m.excludedDevices, (std::vector<std::string>{"pixel 5"}));
    EXPECT_TRUE(m.IsDarkModeEnabled());  // mapped in lower case
    EXPECT_FALSE(m.IsTimedModeEnabled());
    EXPECT_EQ(lexigrid::BoardCreator::WordPlacementAlgo(), 1);
    // What the game reads: the server's values where it sent them, the registered defaults elsewhere.
    using StandardModule::RemoteValues;
    EXPECT_EQ(RemoteValues::Int("showHint", 1), 0);
    EXPECT_EQ(RemoteValues::Read("showHint", 1).layer, RemoteValues::Layer::Remote);
    EXPECT_EQ(RemoteValues::Int("cameraTest", 1), 2);
    EXPECT_EQ(RemoteValues::Int("timeBetweenInterstitials", 0), 14);  // the copied field's default
    EXPECT_EQ(RemoteValues::Read("hideRewarded", 7).layer, RemoteValues::Layer::RegisteredDefault);
    EXPECT_EQ(RemoteValues::Experiment("isDarkModeEnabled"), 1);
    EXPECT_NE(m.rConfigInfo.find("_C_1_D_1_"), std::string::npos) << m.rConfigInfo;
    EXPECT_EQ(PlayerPrefs::GetInt("experiment-ISDARKMODEENABLED-lastValue", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("VersionRan", 0), Manager::ParseVersion(engine::Application::version()));
    EXPECT_EQ(backend.CountRequests("/config"), 1);
}

// Every failure of the fetch leaves the defaults in place and start-up going on.
TEST(Startup, ServerErrorsAndGarbageFailToDefaultsAndStartUpContinues) {
    const std::pair<nlohmann::json, std::string> faults[] = {
        {{{"path", "/config"}, {"status", 500}}, "Remote Config fetch failed for unknown reason"},
        {{{"path", "/config"}, {"garble", true}}, "Remote Config fetch failed for unknown reason"},
        {{{"path", "/config"}, {"status", 429}}, " UTC)"},  // "throttled until <ms> (<date> <time> UTC)"
    };
    for (const auto& [fault, said] : faults) {
        SCOPED_TRACE(fault.dump());
        testsupport::BackendProcess backend(kServerDocument);
        backend.Fault(fault);
        StartupRun run(backend.url("/config"));
        ASSERT_TRUE(run.RunToMain(5));
        EXPECT_EQ(run.manager->remoteConfigInitialized, Status::Failed);
        EXPECT_TRUE(run.host.HasLog(said));
        EXPECT_EQ(run.manager->showAdsLevel, 10);
        // The connection check then finds the remote status failed: offline, and no dialog.
        EXPECT_TRUE(run.manager->IsOfflineMode);
        EXPECT_FALSE(run.host.HasLog("Connection Error"));
    }
}

// A server slower than the budget: this run goes on with its defaults, the values fetched late are
// kept and become active at the next start.
TEST(Startup, LateFetchIsKeptAndActivatedOnTheNextStart) {
    testsupport::BackendProcess backend(kServerDocument);
    backend.Fault({{"path", "/config"}, {"delayMs", 700}, {"count", 1}});
    const auto folder = std::filesystem::temp_directory_path() / ("lexigrid-late-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(folder);
    engine::HeadlessHost::Options shared;
    shared.temporaryDataFolder = false;
    {
        StartupRun first(backend.url("/config"), {}, shared);
        ASSERT_TRUE(first.RunToMain(3));
        EXPECT_TRUE(first.host.HasLog("Moving on without remote config because it's taking too long"));
        EXPECT_EQ(first.manager->showAdsLevel, 10);
        ASSERT_TRUE(first.RunUntil([] { return PlayerPrefs::GetInt("configFetchedAndWaiting", 0) == 1; }, 3));
        EXPECT_TRUE(first.host.HasLog("Remote config fetched late, not activating yet..."));
        EXPECT_EQ(first.manager->showAdsLevel, 10);
    }
    {
        backend.Fault({{"path", "/config"}, {"status", 503}});  // the next fetch fails: the stored values count
        StartupRun second(backend.url("/config"), {}, shared);
        ASSERT_TRUE(second.RunToMain(3));
        EXPECT_EQ(second.manager->showAdsLevel, 7);
        EXPECT_EQ(PlayerPrefs::GetInt("configFetchedAndWaiting", 0), 0);
    }
    engine::Application::SetPersistentDataPath(previous);
    std::filesystem::remove_all(folder);
}

TEST(Startup, NoBackendAtAllEntersMainWithinThreeSecondsWithoutDialog) {
    int closedPort;
    {
        testsupport::BackendProcess gone;
        closedPort = gone.port();
    }
    StartupRun run("http://127.0.0.1:" + std::to_string(closedPort) + "/config");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.RunToMain(3));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(run.manager->IsOfflineMode);  // the probe failed: infinitely slow
    EXPECT_FALSE(run.host.HasLog("Connection Error"));
}

// The probe's latency and the remote budget, on a clock stepped by hand.
TEST(Startup, LatencyAtTheLimitIsNotSlowAndTheBudgetNeedsStrictlyMore) {
    testsupport::BackendProcess backend(kServerDocument);
    backend.Fault({{"path", "/config"}, {"delayMs", 3000}});
    double now = 1'000'000;
    StartupRun run(backend.url("/config"), [&](Manager& m) {
        m.clock.now = [&now] { return now; };
        m.connectionPing = nullptr;  // still "running": the elapsed time decides
        m.pingStartTime = now;
        m.allowUnreliableRemoteConfig = false;
    });
    PlayerPrefs::SetFloat("VersionRan", Manager::ParseVersion(engine::Application::version()));
    ASSERT_TRUE(run.RunUntil([&] { return run.manager->GetLoadingStage() == Stage::PingCheck; }));
    now += 1000;
    run.host.Step(3);
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::PingCheck);
    EXPECT_FALSE(run.host.HasLog("Starting in offline mode"));
    now += 1;
    run.host.Step(3);
    EXPECT_TRUE(run.host.HasLog("Starting in offline mode"));
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::RemoteConfig);

    // After a slow probe the budget counts from 0: already spent.
    run.host.Step(3);
    EXPECT_TRUE(run.host.HasLog("Moving on without remote config"));
}

TEST(Startup, BudgetIsStrictAndFirstRunOfAVersionWaits) {
    testsupport::BackendProcess backend(kServerDocument);
    backend.Fault({{"path", "/config"}, {"delayMs", 3000}});
    for (bool sameVersionRanBefore : {true, false}) {
        SCOPED_TRACE(sameVersionRanBefore);
        double now = 1'000'000;
        StartupRun run(backend.url("/config"), [&](Manager& m) {
            m.clock.now = [&now] { return now; };
            m.allowUnreliableRemoteConfig = false;
        });
        if (sameVersionRanBefore)
            PlayerPrefs::SetFloat("VersionRan", Manager::ParseVersion(engine::Application::version()));
        // 3.1 stored as a float must still read as the same version (a double parse never equals it).
        ASSERT_TRUE(run.RunUntil([&] { return run.manager->GetLoadingStage() == Stage::RemoteConfig; }));
        now = run.manager->remoteConfigStart + 250;
        run.host.Step(3);
        EXPECT_FALSE(run.host.HasLog("Moving on without remote config"));
        now += 1;
        run.host.Step(3);
        EXPECT_EQ(run.host.HasLog("Moving on without remote config"), sameVersionRanBefore);
    }
}

TEST(Startup, StageChangeRuleAndRemoteSuccessKeepsAFailure) {
    StartupRun run("");
    Manager& m = *run.manager;
    m.SetLoadingStage(Stage::RemoteConfig);
    m.remoteConfigInitialized = Status::Failed;  // as a failed activation leaves it
    m.RemoteConfigSuccess();
    EXPECT_EQ(m.GetLoadingStage(), Stage::TimeServer);
    EXPECT_EQ(m.remoteConfigInitialized, Status::Failed);
    EXPECT_EQ(PlayerPrefs::GetFloat("VersionRan", 0), Manager::ParseVersion(engine::Application::version()));
    m.SetLoadingStage(Stage::RemoteConfig);
    EXPECT_TRUE(run.host.HasLog("Tried to reset LoadingStage to an already-complete value: RemoteConfig!"));
    EXPECT_EQ(m.GetLoadingStage(), Stage::TimeServer);
}

TEST(Startup, HeldJobsKeepMainInactiveAndTheBarAtElevenThirteenths) {
    std::atomic<bool> release{false};
    StartupRun run("");
    run.manager->ProgressBarBackground = engine::RectTransform::Create("bar");
    run.manager->ProgressBarBackground->SetSizeDelta({1300, 20});
    run.manager->ProgressBarPercent = engine::RectTransform::Create("fill");
    run.host.Step();
    EXPECT_EQ(run.manager->ProgressBarPercent->sizeDelta().x, 0);
    lexigrid::WordContentHooks::WaitFor(engine::JobSystem::Schedule([&release] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    lexigrid::WordContentHooks::WaitFor(engine::JobSystem::Schedule([] { throw std::runtime_error("bad list"); }));
    EXPECT_TRUE(run.host.HasLog("Added waiting job"));
    ASSERT_TRUE(run.RunUntil([&] { return run.manager->GetLoadingStage() == Stage::EnterMainScene; }));
    run.host.Step(30);
    EXPECT_FALSE(run.MainActive());
    EXPECT_FLOAT_EQ(run.manager->ProgressBarPercent->sizeDelta().x, 1100);
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::EnterMainScene);
    bool finished = false;
    run.manager->onJobsFinished = [&finished] { finished = true; };
    release = true;  // the failed job counts as done
    ASSERT_TRUE(run.RunToMain(3));
    EXPECT_TRUE(finished);
}

TEST(Startup, SecondPackagesLoadedNotificationChangesNothing) {
    StartupRun run("");
    ASSERT_TRUE(run.RunToMain(3));
    const auto stage = run.manager->GetLoadingStage();
    StandardModule::AssetManager::Instance()->onAssetBundlesLoaded.Invoke();
    EXPECT_TRUE(run.host.HasLog("Tried to reset LoadingStage to an already-complete value: LoadMainScene!"));
    EXPECT_EQ(run.manager->GetLoadingStage(), stage);
}

// The main scene's word content subscribes to "packages loaded" after start-up has loaded the
// packages: it still hears that load, so the big word groups are read, once.
TEST(Startup, MainSceneHearsThePackagesLoadedBeforeIt) {
    engine::JobSystem::CompleteAll();
    lexigrid::WordCollectionBigGroups::SetBigGroups({});
    StartupRun run("", {}, {}, [](engine::Scene&) {
        engine::GameObject::Create("LexigridData")->AddComponent<lexigrid::LexigridData>();
    });
    ASSERT_TRUE(run.RunToMain(10));
    // The scene's objects wake as it enters, so the groups' parsing may still be running.
    ASSERT_TRUE(run.RunUntil([] { return !lexigrid::WordCollectionBigGroups::Loading(); }));
    EXPECT_GE(lexigrid::WordCollectionBigGroups::BigGroups()->size(), 150u);
    EXPECT_EQ(run.host.CountLogs("word groups loaded"), 1);
    // A later subscriber hears that load too, at once.
    int heard = 0;
    StandardModule::ContentReadiness::SubscribePackagesLoaded([&heard] { ++heard; });
    EXPECT_EQ(heard, 1);
    StandardModule::AssetManager::Instance()->onAssetBundlesLoaded.Invoke();
    EXPECT_EQ(heard, 2);
    engine::JobSystem::CompleteAll();
    lexigrid::WordCollectionBigGroups::SetBigGroups({});
}

TEST(Startup, CatalogueThatCannotBeFetchedStartsOnBuiltInContent) {
    testsupport::BackendProcess backend(
        R"({"RemoteAssetBundles": "{\"AndroidBundles\":{\"manifest\":\"http://127.0.0.1:1/m\",\"bundles\":[{\"name\":\"data\",\"bundleUri\":\"http://127.0.0.1:1/data\"}]}}"})");
    StartupRun run(backend.url("/config"));
    ASSERT_TRUE(run.RunToMain(5));
    EXPECT_FALSE(StandardModule::AssetManager::AssetBundlesReady());
    EXPECT_TRUE(run.manager->continueWithoutPackages);
}

}  // namespace

namespace {

// Without offline mode a broken connection halts start-up behind the error; each retry fetches again,
// and once the server answers start-up resumes.
TEST(Startup, ConnectionErrorRetriesUntilTheServerAnswers) {
    testsupport::BackendProcess backend(kServerDocument);
    backend.Fault({{"path", "/config"}, {"status", 500}});
    services::PromptPanel::SetScriptedAnswer(0);  // "OK" on each connection-error dialog
    StartupRun run(backend.url("/config"), [](Manager& m) {
        m.allowOfflineMode = false;
        m.connectionRetrySeconds = 0.05;
    });
    ASSERT_TRUE(run.RunUntil([&] { return run.host.CountLogs("Connection Error") >= 2; }, 3));
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::ConnectionCheck);
    EXPECT_FALSE(run.MainActive());
    backend.Fault({{"path", "/config"}, {"count", 0}});  // the server is back
    ASSERT_TRUE(run.RunToMain(3));
    EXPECT_EQ(run.manager->remoteConfigInitialized, Status::Success);
    EXPECT_FALSE(run.manager->IsOfflineMode);
    EXPECT_GE(backend.CountRequests("/config"), 3);
    services::PromptPanel::SetScriptedAnswer(std::nullopt);
}

// A first fetch that fails copies the defaults; the retry's values are applied all the same: a minimum
// version above this one holds start-up at the update dialog, and the experiments are those served.
TEST(Startup, ValuesOfARetryThatSucceedsAreApplied) {
    testsupport::BackendProcess backend(R"({
      "forceUpdateVersion": 5.0,
      "experimentMapping": "[{\"experiment\":\"C\",\"stringname\":\"wordPlacementAlgo\"}]",
      "wordPlacementAlgo": 1
    })");
    backend.Fault({{"path", "/config"}, {"status", 500}, {"count", 1}});
    services::PromptPanel::SetScriptedAnswer(0);  // "OK", and "Update" on the update dialog
    services::UrlOpener::SetInstance(std::make_shared<services::LoggedUrlOpener>());
    StartupRun run(backend.url("/config"), [](Manager& m) {
        m.allowOfflineMode = false;
        m.connectionRetrySeconds = 0.05;
    });
    ASSERT_TRUE(run.RunUntil([&] { return run.host.CountLogs("Update required") >= 1; }, 5));
    run.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(run.manager->GetLoadingStage(), Stage::VersionCheck);
    EXPECT_FALSE(run.MainActive());
    EXPECT_EQ(run.manager->remoteConfigInitialized, Status::Success);
    EXPECT_EQ(run.manager->forceUpdateVersion, 5.0);
    EXPECT_EQ(run.manager->GetExperimentValue("wordPlacementAlgo"), 1);
    EXPECT_EQ(run.host.CountLogs("No experimentKey found"), 0);
    services::PromptPanel::SetScriptedAnswer(std::nullopt);
    services::UrlOpener::SetInstance(nullptr);
}

}  // namespace

namespace {

// The advertising manager as start-up reaches it: counts its starts.
struct CountingAds : engine::Component, StandardModule::AdvertisingAccess {
    int starts = 0, wakeUps = 0;
    void WakeUp(std::function<void()>) override { ++wakeUps; }
    void StartAdSdk() override { ++starts; }
    void Awake() override { Register(this); }
    void OnDestroy() override { Unregister(this); }
};

}  // namespace

TEST(Startup, AdsStartOnceAfterStartUpAndOnceMoreWhenTheConnectionIsRegained) {
    CountingAds* ads = nullptr;
    StartupRun run("", {}, {},
                   [&](engine::Scene&) { ads = engine::GameObject::Create("ads")->AddComponent<CountingAds>(); });
    ASSERT_TRUE(run.RunToMain(3));
    ASSERT_TRUE(run.RunUntil([&] { return ads && ads->starts == 1; }, 2));
    EXPECT_EQ(ads->wakeUps, 1);
    ASSERT_TRUE(run.manager->IsOfflineMode);
    run.host.Step(30);
    EXPECT_EQ(ads->starts, 1);  // no address answers: still offline

    // The network comes back: the probe reaches a listening loopback port.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    engine::AppConfig::Override(
        {{"services",
          {{"remoteConfigUrl", ""}, {"latencyProbe", "127.0.0.1:" + std::to_string(ntohs(address.sin_port))}}}});
    run.manager->regainProbeIntervalMs = 0;
    EXPECT_TRUE(run.RunUntil([&] { return ads->starts == 2; }, 3));
    EXPECT_TRUE(run.manager->AdsReinitialized);
    run.host.Step(30);
    EXPECT_EQ(ads->starts, 2);  // once more, never again
    ::close(listener);
}
