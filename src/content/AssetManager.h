#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/RemoteAssetBundleCatalog.h"
#include "engine/base/Event.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleCache.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/content/AssetBundleRequest.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"

namespace StandardModule {

// The content-package manager: during start-up (stage AssetBundleInit) it reads the catalogue, fetches
// the manifest and the packages group by group, keeps them in the download cache between launches and
// hands out the assets inside them. With no content address it uses the packages shipped with the app.
class AssetManager : public engine::Component {
public:
    enum class BundleType {
        BattlePass = 0,
        PointEvent,
        Fonts,
        Emotes,
        Avatars,
        SpecialEvent,
        Tutorial,
        Data,
        SaleBanners,
        CassetteData,
        Databases,
        GameBoard,
        Popups,
        Localization,
    };
    struct AssetBundleWrapper {
        std::shared_ptr<engine::AssetBundle> bundle;
        std::string version;
    };

    static constexpr int AssetBundleCount = 9;
    static constexpr int maxRequestAttempts = 3;
    static constexpr const char* kBuiltInCatalogue = "Data/RemoteAssetBundles";

    engine::Event<> onAssetBundlesLoaded;
    std::map<std::string, AssetBundleWrapper> assetBundles;
    RemoteAssetBundleHandler remoteAssetBundles;
    bool initialized = false;
    bool initializing = false;
    int bundlesToLoad = 0;
    int bundlesLoaded = 0;
    // Packages given up after their last request: counted out so that the load finishes.
    int bundlesFailed = 0;
    std::shared_ptr<engine::AssetBundleManifest> manifest;
    // onAssetBundlesLoaded was notified at least once.
    bool packagesLoaded = false;

    static AssetManager* Instance();
    // True when there is no AssetManager, or when it is done; otherwise the manager's offline mode.
    static bool AssetBundlesReady();
    bool BundlesLoading() const { return bundlesToLoad != bundlesLoaded; }
    // Adds a listener to onAssetBundlesLoaded. A listener that comes after a load hears it at once.
    void SubscribePackagesLoaded(std::function<void()> listener);

    static std::string GetBundleName(BundleType bundle);
    // The kind whose lower-case name this is, compared exactly.
    static std::optional<BundleType> BundleTypeNamed(const std::string& name);
    std::shared_ptr<engine::AssetBundle> GetAssetBundle(BundleType bundle);
    std::optional<std::string> LoadTextAsset(BundleType bundle, const std::string& assetName);
    // A package shipped with the app (assets/streaming/NAME), registered with the app's version.
    std::shared_ptr<engine::AssetBundle> LoadAssetBundle(BundleType bundle);
    void UnloadAssetBundle(BundleType bundle);

    // A built-in picture by resource path (PNG), loaded once; a missing one is remembered as null.
    static std::shared_ptr<const engine::Sprite> GetSprite(const std::string& path);
    static std::map<std::string, std::shared_ptr<const engine::Sprite>>& spriteCache();
    // The built-in catalogue, its addresses below the deployment's content address; empty when unreadable.
    static RemoteAssetBundleHandler BuiltInCatalogue();
    // The folder of the packages shipped with the app.
    static std::filesystem::path StreamingAssetsPath();
    // Where downloads are cached; the data folder's unless a test points elsewhere.
    engine::AssetBundleCache& cache();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Init(int attemptCount);
    // Checks the name, counts the package in and starts its download routine.
    void BeginDownload(const RemoteAssetBundle& bundle, int requestCount);
    engine::Routine DownloadAndCacheAssetBundle(RemoteAssetBundle bundle, int requestCount);
    void RetryDownload(const RemoteAssetBundle& bundle, int requestCount);
    void Register(const RemoteAssetBundle& remote, std::shared_ptr<engine::AssetBundle> bundle);
    bool ReadCatalogue(const std::string& value);
    void LoadShippedPackages();
    void FetchFailed();
    void Finish();
    void UpdateProgressBar();

    std::optional<engine::AssetBundleCache> cache_;
    bool fetchFailedRaised_ = false;
};

}  // namespace StandardModule
