#pragma once
#include <functional>

#include "engine/base/Event.h"
#include "engine/core/Component.h"

namespace StandardModule {

// The content-package manager, as far as start-up needs it: when start-up reaches AssetBundleInit it
// reads the catalogue ("RemoteAssetBundles"); offline, or with no package that has an address, there
// is nothing to fetch and the packages are ready at once. Downloading packages is not done yet: a
// catalogue that names addresses is reported to the manager's AssetFetchFailed, and start-up goes on
// with the built-in content.
class AssetManager : public engine::Component {
public:
    engine::Event<> onAssetBundlesLoaded;
    bool initialized = false;
    bool initializing = false;
    int bundlesToLoad = 0;
    int bundlesLoaded = 0;
    // onAssetBundlesLoaded was notified at least once.
    bool packagesLoaded = false;

    static AssetManager* Instance();
    // True when there is no AssetManager, or when it is done; otherwise the manager's offline mode.
    static bool AssetBundlesReady();
    bool BundlesLoading() const { return bundlesToLoad != bundlesLoaded; }
    // Adds a listener to onAssetBundlesLoaded. A listener that comes after a load (the main scene
    // subscribes once start-up has loaded the packages) hears that load at once, and later ones too.
    void SubscribePackagesLoaded(std::function<void()> listener);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Init();
    void Finish();
};

}  // namespace StandardModule
