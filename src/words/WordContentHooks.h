#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/JobSystem.h"

namespace lexigrid {

// Where word content meets subsystems that come up after it. Each hook is installed by its owner
// when it exists; until then the defaults below hold.
class WordContentHooks {
public:
    // The framework manager's remotely configured level values.
    struct RemoteLevelValues {
        int32_t difficultyTest = -1;  // "DifficultyTest"
        int32_t onlineDisabled = 2;   // "OnlineDisabled"
    };
    using RemoteValuesSource = std::function<RemoteLevelValues()>;
    // A text asset of the content package of kind Data; nothing when the package or asset is missing.
    using DataPackageLookup = std::function<std::optional<std::string>(const std::string& assetName)>;

    // Empty: no framework manager (the schedule then counts "DifficultyTest" as 0).
    static void SetRemoteValuesSource(RemoteValuesSource source);
    static std::optional<RemoteLevelValues> RemoteValues();

    // Empty: no content manager, the lookup yields nothing.
    static void SetDataPackageLookup(DataPackageLookup lookup);
    static std::optional<std::string> LookUpDataPackageText(const std::string& assetName);

    // The content-package manager's "packages loaded" notification: the installed function adds a
    // listener to it. Subscribe returns false when no manager is installed.
    using PackagesLoadedSubscriber = std::function<void(std::function<void()> listener)>;
    static void SetPackagesLoadedSubscriber(PackagesLoadedSubscriber subscriber);
    static bool SubscribePackagesLoaded(std::function<void()> listener);

    // The framework manager's wait list: start-up enters the main scene only when these jobs are done.
    using JobWaiter = std::function<void(const engine::JobHandle&)>;
    static void SetJobWaiter(JobWaiter waiter);
    // Hands a parsing job to the wait list; without a manager nothing waits for it.
    static void WaitFor(const engine::JobHandle& job);
};

}  // namespace lexigrid
