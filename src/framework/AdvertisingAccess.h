#pragma once
#include <functional>

namespace StandardModule {

// What start-up needs of the advertising manager, which lives above the framework and registers itself
// here while it exists: handing it the initialised callback and starting the ad SDK.
class AdvertisingAccess {
public:
    virtual ~AdvertisingAccess() = default;
    virtual void WakeUp(std::function<void()> onAdSDKInitialized) = 0;
    virtual void StartAdSdk() = 0;

    // The registered manager, or null (no advertising in this run).
    static AdvertisingAccess* Current();
    static void Register(AdvertisingAccess* manager);
    static void Unregister(AdvertisingAccess* manager);
};

}  // namespace StandardModule
