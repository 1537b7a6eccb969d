#include <gtest/gtest.h>

#include "engine/base/AppConfig.h"
#include "framework/RemoteValues.h"
#include "support/RemoteValuesFake.h"

namespace {

using StandardModule::RemoteValues;
using Layer = RemoteValues::Layer;

// Each layer set in turn from the bottom up: the topmost one set answers.
TEST(RemoteValues, TakesTheOverrideThenTheRemoteValueThenTheDeploymentDefaultThenTheRegisteredOne) {
    testsupport::RemoteValuesFake manager;
    struct Step {
        const char* what;
        std::function<void()> set;
        int32_t expected;
        Layer layer;
    };
    const Step steps[] = {
        {"nothing set: remote_config_defaults.json", [] {}, 1, Layer::RegisteredDefault},
        {"deployment default", [] { RemoteValues::DeploymentDefaults().Set("showHint", 2); }, 2,
         Layer::DeploymentDefault},
        {"the server's value", [&] { manager.remote["showHint"] = 0; }, 0, Layer::Remote},
        {"debug override", [] { RemoteValues::DebugOverrides().Set("showHint", 5); }, 5, Layer::DebugOverride},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.set();
        EXPECT_EQ(RemoteValues::Int("showHint", 7), step.expected);
        EXPECT_EQ(RemoteValues::Read("showHint", 7).layer, step.layer);
    }
    // And back down as the layers are taken away.
    RemoteValues::DebugOverrides().Remove("showHint");
    EXPECT_EQ(RemoteValues::Int("showHint", 7), 0);
    manager.remote.clear();
    EXPECT_EQ(RemoteValues::Int("showHint", 7), 2);
}

TEST(RemoteValues, TheCallersDefaultServesKeysNoFileRegisters) {
    EXPECT_EQ(RemoteValues::Int("noSuchKey", 7), 7);
    EXPECT_EQ(RemoteValues::Read("noSuchKey", 7).layer, Layer::CallerDefault);
    EXPECT_EQ(RemoteValues::String("noSuchKey", "x"), "x");
    // Without a manager the server's layer is skipped, the file's value still holds.
    EXPECT_EQ(RemoteValues::Int("showAdsLevel", 0), 10);
    EXPECT_TRUE(RemoteValues::Bool("LogEventsToMonitoring", false));
}

TEST(RemoteValues, ALayerThatCannotBeReadAsTheTypeIsPassedOver) {
    testsupport::RemoteValuesFake manager;
    manager.remote["showAdsLevel"] = "soon";
    RemoteValues::DebugOverrides().Set("UseMoskAds", "maybe");
    manager.remote["UseMoskAds"] = "true";
    EXPECT_EQ(RemoteValues::Int("showAdsLevel", 0), 10);   // the file's value
    EXPECT_TRUE(RemoteValues::Bool("UseMoskAds", false));  // the server's text reads as a boolean
    manager.remote["cameraTest"] = "2";                    // a number sent as text
    EXPECT_EQ(RemoteValues::Int("cameraTest", 1), 2);
    manager.remote["showRateDialog"] = (int64_t{1} << 32) + 1;
    EXPECT_EQ(RemoteValues::Long("showRateDialog", 0), (int64_t{1} << 32) + 1);
    EXPECT_EQ(RemoteValues::Int("showRateDialog", 0), 1);  // truncated to 32 bits
}

TEST(RemoteValues, ExperimentsTakeTheSameLayersWithZeroAtTheBottom) {
    EXPECT_EQ(RemoteValues::Experiment("IsTimedModeEnabled"), 0);  // no manager
    testsupport::RemoteValuesFake manager;
    EXPECT_EQ(RemoteValues::Experiment("IsTimedModeEnabled"), 0);  // no experiment maps the name
    RemoteValues::DeploymentDefaults().Set("IsTimedModeEnabled", 1);
    EXPECT_EQ(RemoteValues::ReadExperiment("IsTimedModeEnabled").layer, Layer::DeploymentDefault);
    manager.experiments["IsTimedModeEnabled"] = 0;
    EXPECT_EQ(RemoteValues::Experiment("IsTimedModeEnabled"), 0);  // the server's 0 wins
    // An override spares the manager the question (which logs for an unmapped name).
    RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", 1);
    manager.experimentAsks = 0;
    EXPECT_EQ(RemoteValues::Experiment("IsTimedModeEnabled"), 1);
    EXPECT_EQ(manager.experimentAsks, 0);
}

// The deployment settings' offlineDefaults fill the deployment layer; the shipped ones turn dark colours and the
// timed game on while no server has answered. Anything but an object is passed over.
TEST(RemoteValues, TheDeploymentsOfflineDefaultsFillTheDeploymentLayer) {
    testsupport::RemoteValuesFake manager;
    engine::AppConfig::SetPath(engine::AppConfig::path());  // the shipped settings
    RemoteValues::InstallReaders();
    EXPECT_EQ(RemoteValues::ReadExperiment("IsDarkModeEnabled").layer, Layer::DeploymentDefault);
    EXPECT_EQ(RemoteValues::Experiment("IsDarkModeEnabled"), 1);
    EXPECT_EQ(RemoteValues::Experiment("IsTimedModeEnabled"), 1);
    manager.experiments["IsDarkModeEnabled"] = 0;
    EXPECT_EQ(RemoteValues::Experiment("IsDarkModeEnabled"), 0);  // once the server answers, its value

    RemoteValues::DeploymentDefaults().Clear();
    RemoteValues::LoadDeploymentDefaults({{"showHint", 3}, {"comment", "why"}});
    EXPECT_EQ(RemoteValues::Int("showHint", 0), 3);
    EXPECT_FALSE(RemoteValues::DeploymentDefaults().Find("comment"));
    RemoteValues::LoadDeploymentDefaults(nlohmann::json::array({1, 2}));
    EXPECT_EQ(RemoteValues::Int("showHint", 0), 3);  // left as it was
}

}  // namespace
