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
    // Reads a remote value as an integer (the framework's RemoteValues).
    using RemoteIntReader = std::function<int32_t(const std::string& key, int32_t defaultValue)>;
    // A text asset of the content package of kind Data; nothing when the package or asset is missing.
    using DataPackageLookup = std::function<std::optional<std::string>(const std::string& assetName)>;

    // Unset: every value is the caller's default.
    static void SetRemoteIntReader(RemoteIntReader reader);
    static int32_t RemoteInt(const std::string& key, int32_t defaultValue);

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
