#pragma once
#include <functional>

namespace StandardModule {

// How start-up asks the content-package manager whether its packages are ready, without depending on
// it: the manager installs these when it wakes and removes them when it goes. With none installed
// the content counts as ready and "packages loaded" is answered at once.
struct ContentReadiness {
    using Subscriber = std::function<void(std::function<void()> listener)>;
    inline static std::function<bool()> ready;
    inline static Subscriber subscribe;

    static bool AssetBundlesReady() { return !ready || ready(); }
    static void SubscribePackagesLoaded(std::function<void()> listener) {
        if (subscribe) subscribe(std::move(listener));
        else listener();
    }
};

}  // namespace StandardModule
