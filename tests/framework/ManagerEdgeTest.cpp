// Edge cases of the framework manager, on a manager type of the test's own.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "content/AssetManager.h"
#include "engine/base/AppConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"
#include "foundation/DDOL.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/MoskGameManager.h"
#include "persistence/FileSave.h"
#include "support/BackendProcess.h"

namespace {

using StandardModule::LoadingStage;

// Forgets to start from the framework's defaults, and its dependency check may throw.
class CarelessManager : public StandardModule::MoskGameManager<CarelessManager> {
public:
    bool dependencyLayerThrows = false;
    // Returns an empty map without calling the base class, so none of the framework's own defaults
    // reach remote config.
    std::map<std::string, services::RemoteConfigValue> SetUpRemoteConfigDefaultValues() override { return {}; }
    services::ServiceTask<StandardModule::MoskRemoteServices::DependencyStatus> CheckDependencies() override {
        // Throws from the call itself, before any task exists, so the caller cannot rely on a
        // failed task to learn of it.
        if (dependencyLayerThrows) throw std::runtime_error("dependency layer broke");
        return MoskGameManager::CheckDependencies();
    }
};

// Boots a preload scene holding one object with the components the manager works with, and leaves
// it ready to be stepped. The tests then either run it through to the Main scene or call the
// manager's methods directly. The host is declared first, so it is destroyed after the manager
// pointer is out of use.
struct CarelessRun {
    engine::HeadlessHost host;
    CarelessManager* manager = nullptr;
    explicit CarelessRun(const std::string& url, const std::function<void(CarelessManager&)>& setUp = {}) {
        // The address is put in place before Boot, so the manager finds the test's own setting
        // from its first moment.
        engine::AppConfig::Override({{"services", {{"remoteConfigUrl", url}}}});
        // Main holds nothing but a marker object; it has to be registered so that the end of
        // start-up has a scene to load.
        engine::SceneManager::AddScene("Main", [](engine::Scene&) { engine::GameObject::Create("MainMarker"); });
        host.Boot("_preload", [&](engine::Scene&) {
            auto* object = engine::GameObject::Create("Manager");
            object->AddComponent<StandardModule::DDOL>()->uniqueTagForThisDDOL = "Manager";
            object->SetTag("Manager");
            object->AddComponent<StandardModule::Utils::MainThreadDispatcher>();
            object->AddComponent<StandardModule::AssetManager>();
            manager = object->AddComponent<CarelessManager>();
            manager->allowOfflineMode = true;
            manager->tips = {"Only tip"};
        });
        // Runs after Boot but before the first step of ToMain, so it can affect only what the
        // manager does from then on.
        if (setUp) setUp(*manager);
    }
    // The override is static and would otherwise carry this run's address into the next test.
    ~CarelessRun() { engine::AppConfig::Override(nlohmann::json::object()); }
    bool ToMain() {
        return host.StepUntil(
            [] {
                // Frames alone take almost no real time; the short sleep lets work on other
                // threads and in the backend process move on between checks.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // There may be no active scene between two loads, so the pointer is tested before
                // its name is read.
                auto* scene = engine::SceneManager::GetActiveScene();
                return scene && scene->name() == "Main";
            },
            3000);
    }
};

TEST(ManagerEdges, BrokenDefaultsChainIsReportedOnceByTheSanityCheck) {
    testsupport::BackendProcess backend(R"({"showAdsLevel": 3})");
    CarelessRun run(backend.url("/config"));
    ASSERT_TRUE(run.ToMain());
    // The extra frames give a repeated report the chance to show up; the count below must still be
    // 1.
    run.host.Step(5);
    EXPECT_EQ(run.manager->remoteConfigInitialized, CarelessManager::RemoteConfigStatus::Success);
    // The backend sends only showAdsLevel and the defaults are empty, so nothing supplies
    // SanityCheck and it stays 0. The fetch itself still counts as a success, and the 3 it brought
    // is applied.
    EXPECT_EQ(run.manager->SanityCheck, 0);
    EXPECT_EQ(run.manager->showAdsLevel, 3);
    EXPECT_EQ(run.host.CountLogs("RemoteConfig initialized but the values are INCORRECT."), 1);
}

TEST(ManagerEdges, ThrowingDependencyLayerFailsRemoteConfigAndStartUpGoesOn) {
    CarelessRun run("", [](CarelessManager& m) { m.dependencyLayerThrows = true; });
    // Reaching Main is half of the check: the exception must end as a Failed status and not hold
    // up the loading stages.
    ASSERT_TRUE(run.ToMain());
    EXPECT_TRUE(run.manager->stageComplete[static_cast<int>(LoadingStage::PingCheck)]);
    EXPECT_EQ(run.manager->remoteConfigInitialized, CarelessManager::RemoteConfigStatus::Failed);
}

TEST(ManagerEdges, LoadingScreenScreenSleepHeldEventsAndAdStart) {
    CarelessRun run("");
    CarelessManager& m = *run.manager;
    // The run creates no text objects, so the test supplies them and calls InitTips itself. With a
    // single tip in the list, the choice is certain.
    m.TipText = engine::GameObject::Create("Tip")->AddComponent<engine::Text>();
    m.VersionText = engine::GameObject::Create("Version")->AddComponent<engine::Text>();
    m.InitTips();
    EXPECT_EQ(m.TipText->text(), "Only tip");
    EXPECT_EQ(m.VersionText->text(), "v" + engine::Application::version());

    // A value of 30 is refused and leaves the applied value at 0, while -1 and -2 below are taken
    // as they are.
    m.UpdateScreenSleepTime(30);
    EXPECT_EQ(m.screenSleepApplied, 0);
    EXPECT_TRUE(run.host.HasLog("Screen sleep time 30 not applied."));
    for (int value : {-1, -2}) {
        m.UpdateScreenSleepTime(value);
        EXPECT_EQ(m.screenSleepApplied, value);
    }

    std::vector<std::string> sent;
    // Each held event keeps its own sender and name. Firing must call them in the order they were
    // held, which the prefixes a and b make visible.
    m.HoldEvent([&](const std::string& name) { sent.push_back("a:" + name); }, "first");
    m.HoldEvent([&](const std::string& name) { sent.push_back("b:" + name); }, "second");
    m.FireHeldEvents();
    EXPECT_EQ(sent, (std::vector<std::string>{"a:first", "b:second"}));
    EXPECT_TRUE(m.heldEventsFired);

    // The advertising SDK waits for a settled remote status.
    m.SetLoadingStage(LoadingStage::AdManagerInit);
    m.remoteConfigInitialized = CarelessManager::RemoteConfigStatus::Pending;
    // Called directly, so exactly one stage update runs with the status known to be Pending.
    m.LoadingStageUpdate();
    EXPECT_FALSE(m.adManagerStarted);
}

TEST(ManagerEdges, SaveQueueIsFlushedOnceAFrame) {
    CarelessRun run("");
    StandardModule::FileSave::Save(StandardModule::Constants::FileType::Inventory, "{\"coins\":3}");
    // Save only queues the text, so the file type is pending until a frame has passed; one step is
    // enough to clear it.
    EXPECT_TRUE(StandardModule::FileSave::PendingSave(StandardModule::Constants::FileType::Inventory));
    run.host.Step();
    EXPECT_FALSE(StandardModule::FileSave::PendingSave(StandardModule::Constants::FileType::Inventory));
}

}  // namespace
