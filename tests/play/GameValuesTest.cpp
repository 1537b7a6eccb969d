#include <gtest/gtest.h>

#include "play/LexigridController.h"
#include "support/RemoteValuesFake.h"

namespace {

// The game's own reads take the server's values, not silently their defaults.
TEST(GameValues, TheControllerReadsRemoteAndExperimentValuesThroughTheOneReader) {
    testsupport::RemoteValuesFake manager;
    manager.remote["showHint"] = 0;
    manager.remote["cameraTest"] = 2;
    manager.experiments["IsDarkModeEnabled"] = 1;
    EXPECT_EQ(lexigrid::LexigridController::RemoteInt("showHint", 1), 0);
    EXPECT_EQ(lexigrid::LexigridController::RemoteInt("cameraTest", 1), 2);
    EXPECT_TRUE(lexigrid::LexigridController::IsDarkModeEnabled());
    EXPECT_FALSE(lexigrid::LexigridController::IsTimedModeEnabled());
    StandardModule::RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", 1);  // as `play --timed` sets it
    EXPECT_TRUE(lexigrid::LexigridController::IsTimedModeEnabled());
}

}  // namespace
