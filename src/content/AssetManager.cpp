#include "content/AssetManager.h"

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/core/ObjectRef.h"
#include "framework/ContentReadiness.h"
#include "framework/LoadingStage.h"
#include "framework/RemoteValues.h"

namespace StandardModule {

namespace {
engine::ObjectRef<AssetManager> instance;

// Packages of the catalogue entry this build reads that have an address to fetch from.
int PackagesToFetch(const std::string& catalogue) {
    const auto parsed = nlohmann::json::parse(catalogue, nullptr, false);
    if (!parsed.is_object()) return 0;
    const auto entry = parsed.value("AndroidBundles", nlohmann::json());
    if (!entry.is_object() || !entry.value("bundles", nlohmann::json()).is_array()) return 0;
    int count = 0;
    for (const auto& bundle : entry["bundles"])
        if (bundle.is_object() && !bundle.value("bundleUri", std::string()).empty()) ++count;
    return count;
}
}  // namespace

AssetManager* AssetManager::Instance() { return instance.get(); }

bool AssetManager::AssetBundlesReady() {
    auto* manager = instance.get();
    if (!manager) return true;
    if (manager->initialized && manager->bundlesLoaded >= manager->bundlesToLoad) return true;
    auto* framework = IMoskGameManager::Current();
    return framework && framework->IsOffline();
}

void AssetManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
    ContentReadiness::ready = [] { return AssetManager::AssetBundlesReady(); };
    ContentReadiness::subscribe = [](std::function<void()> listener) {
        if (auto* manager = AssetManager::Instance()) manager->SubscribePackagesLoaded(std::move(listener));
    };
}

void AssetManager::SubscribePackagesLoaded(std::function<void()> listener) {
    if (packagesLoaded) listener();
    onAssetBundlesLoaded.AddListener(std::move(listener));
}

void AssetManager::OnDestroy() {
    if (instance.get() != this) return;
    ContentReadiness::ready = {};
    ContentReadiness::subscribe = {};
}

void AssetManager::Update() {
    auto* framework = IMoskGameManager::Current();
    if (!initialized && !initializing && framework && framework->GetLoadingStage() == LoadingStage::AssetBundleInit)
        Init();
}

void AssetManager::Init() {
    initializing = true;
    auto* framework = IMoskGameManager::Current();
    const std::string catalogue = framework ? RemoteValues::String("RemoteAssetBundles", "") : std::string();
    if ((framework && framework->IsOffline()) || catalogue.empty()) {
        if (catalogue.empty())
            engine::Debug::LogError("MoskGameManager.RemoteAssetBundles IS EMPTY, not downloading ANY asset bundles.");
        Finish();
        return;
    }
    const int packages = PackagesToFetch(catalogue);
    if (packages == 0) {
        Finish();
        return;
    }
    // The packages stay counted and unloaded, so AssetBundlesReady() stays false.
    engine::Debug::LogError("[AssetManager] Downloading content packages is not available yet.");
    bundlesToLoad = packages;
    initializing = false;
    initialized = true;
    if (framework) framework->AssetFetchFailed();
}

void AssetManager::Finish() {
    initialized = true;
    initializing = false;
    packagesLoaded = true;
    onAssetBundlesLoaded.Invoke();
}

}  // namespace StandardModule
