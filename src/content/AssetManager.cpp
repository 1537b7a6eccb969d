/*
 * Drives the start-up load of content packages and then serves the assets in them. Update waits
 * for the AssetBundleInit stage and starts Init, which either registers the shipped packages or
 * fetches a manifest and then downloads packages in groups by priority. The download routines and
 * Init share three counters: a group is over when bundlesToLoad equals bundlesLoaded plus
 * bundlesFailed, so each counted package must end in exactly one of the last two. Packages land in
 * assetBundles under their lower-case name, where the getters look them up. Other modules reach
 * the manager through hooks that Awake installs and OnDestroy clears.
 */
#include "content/AssetManager.h"

#include <algorithm>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ContentReadiness.h"
#include "framework/LoadingStage.h"
#include "framework/NativeDialogText.h"
#include "framework/RemoteValues.h"
#include "persistence/FileLoad.h"
#include "words/WordContentHooks.h"

namespace StandardModule {

namespace {

engine::ObjectRef<AssetManager> instance;

// Indexed by the numeric value of BundleType, so the order must match the enum: Data is 7 and
// kBundleNames[7] is "data". The same strings are the keys of assetBundles and the file names in
// the streaming folder.
constexpr const char* kBundleNames[] = {"battlepass",   "pointevent", "fonts",  "emotes",      "avatars",
                                        "specialevent", "tutorial",   "data",   "salebanners", "cassettedata",
                                        "databases",    "gameboard",  "popups", "localization"};

const char* Bool(bool value) { return value ? "True" : "False"; }

// The built-in catalogue names its addresses below the deployment's content address.
std::string WithContentBase(std::string text) {
    // Trailing slashes of the base are dropped so that "{contentBaseUrl}/x" gets a single slash.
    // With no base configured it becomes "/x", which HasAddress turns down.
    const std::string marker = "{contentBaseUrl}";
    std::string base = engine::AppConfig::GetString("/services/contentBaseUrl");
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The search resumes behind the inserted base, so a base that itself held the marker could not
    // make the loop run forever.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + base.size()))
        text.replace(at, marker.size(), base);
    return text;
}

// An address of the catalogue that is only the content base with nothing configured counts as none.
bool HasAddress(const std::string& url) { return url.find("://") != std::string::npos; }

}  // namespace

AssetManager* AssetManager::Instance() { return instance.get(); }

// Shipped packages never touch the counters, so after Finish the test is 0 >= 0 and passes. While
// the load is running, only the framework's offline mode makes this true.
bool AssetManager::AssetBundlesReady() {
    auto* manager = instance.get();
    if (!manager) return true;
    if (manager->initialized && manager->bundlesLoaded >= manager->bundlesToLoad) return true;
    auto* framework = IMoskGameManager::Current();
    return framework && framework->IsOffline();
}

std::string AssetManager::GetBundleName(BundleType bundle) { return kBundleNames[static_cast<int>(bundle)]; }

// Returns nullopt for an unknown name, which BeginDownload uses to reject catalogue entries.
std::optional<AssetManager::BundleType> AssetManager::BundleTypeNamed(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kBundleNames)); ++i)
        if (name == kBundleNames[i]) return static_cast<BundleType>(i);
    return std::nullopt;
}

std::filesystem::path AssetManager::StreamingAssetsPath() { return engine::Application::assetsPath() / "streaming"; }

// Created on first use, so the data folder is not asked for until a download needs the cache.
engine::AssetBundleCache& AssetManager::cache() {
    if (!cache_) cache_.emplace(engine::AssetBundleCache::InDataFolder());
    return *cache_;
}

// The first manager wins: a second one destroys itself and returns before it can replace the
// hooks. The hooks look the manager up at each call instead of capturing this, and cope with
// finding none.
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
    lexigrid::WordContentHooks::SetDataPackageLookup([](const std::string& assetName) -> std::optional<std::string> {
        auto* manager = AssetManager::Instance();
        // Checking the map first avoids the errors GetAssetBundle logs for a package that is not
        // loaded; here its absence is a normal answer.
        if (!manager || !manager->assetBundles.count(GetBundleName(BundleType::Data))) return std::nullopt;
        return manager->LoadTextAsset(BundleType::Data, assetName);
    });
}

// A late listener is called at once and still added, so it also hears later notifications. It must
// not be empty: calling an empty std::function throws.
void AssetManager::SubscribePackagesLoaded(std::function<void()> listener) {
    if (packagesLoaded) listener();
    onAssetBundlesLoaded.AddListener(std::move(listener));
}

void AssetManager::OnDestroy() {
    // A duplicate that Awake turned away must not clear the hooks of the manager in charge.
    if (instance.get() != this) return;
    ContentReadiness::ready = {};
    ContentReadiness::subscribe = {};
    lexigrid::WordContentHooks::SetDataPackageLookup({});
}

// Polls the stage each frame. The initializing flag is never reset, so Init(1) starts once; later
// attempts are started by Init itself.
void AssetManager::Update() {
    auto* framework = IMoskGameManager::Current();
    if (!initialized && !initializing && framework && framework->GetLoadingStage() == LoadingStage::AssetBundleInit) {
        initializing = true;
        StartRoutine(Init(1));
    }
    if (initializing && !initialized) UpdateProgressBar();
}

// A failed parse leaves the catalogue as it was, blank at first. The blank check then covers both
// an unreadable value and a readable one that names nothing, and brings in the built-in catalogue.
bool AssetManager::ReadCatalogue(const std::string& value) {
    std::string why;
    if (auto parsed = RemoteAssetBundleCatalog::Parse(value, why)) remoteAssetBundles.catalog = *parsed;
    else engine::Debug::LogWarning("[AssetManager] " + why + "; the built-in catalogue is used.");
    if (!remoteAssetBundles.IsBlank()) return true;
    remoteAssetBundles = BuiltInCatalogue();
    return !remoteAssetBundles.bundles().empty();
}

// A missing or unparsable resource gives a blank handler, whose empty manifest address sends Init
// to the shipped packages.
RemoteAssetBundleHandler AssetManager::BuiltInCatalogue() {
    RemoteAssetBundleHandler handler;
    auto builtIn = FileLoad::LoadResourceFile(kBuiltInCatalogue);
    if (!builtIn) return handler;
    std::string why;
    // The base is put into the raw text before parsing, so it reaches whichever fields carry the
    // marker.
    auto parsed = RemoteAssetBundleCatalog::Parse(WithContentBase(builtIn->text), why);
    if (!parsed) {
        engine::Debug::LogError(std::string("[AssetManager] ") + kBuiltInCatalogue + ": " + why);
        return handler;
    }
    // With no content address configured the paths below it are no addresses at all.
    auto& entry = parsed->AndroidBundles;
    if (!HasAddress(entry.manifest)) entry.manifest.clear();
    if (entry.bundles)
        for (auto& bundle : *entry.bundles)
            if (!HasAddress(bundle.bundleUri)) bundle.bundleUri.clear();
    handler.catalog = *parsed;
    return handler;
}

// A failed manifest request starts a new routine with the next attempt number and ends this one:
// Init(1), Init(2), Init(3), then FetchFailed. Offline mode and the remote value are read again
// each time, so a retry can still turn to the shipped packages. Giving up on the manifest leaves
// initialized false.
engine::Routine AssetManager::Init(int attemptCount) {
    initializing = true;
    auto* framework = IMoskGameManager::Current();
    const std::string value = RemoteValues::String("RemoteAssetBundles", "");
    if ((framework && framework->IsOffline()) || value.empty()) {
        if (value.empty())
            engine::Debug::LogError("MoskGameManager.RemoteAssetBundles IS EMPTY, not downloading ANY asset bundles.");
        LoadShippedPackages();
        Finish();
        co_return;
    }
    // Read on the first attempt only; retries go on with the catalogue already held in
    // remoteAssetBundles.
    if (attemptCount == 1) ReadCatalogue(value);
    if (!HasAddress(remoteAssetBundles.manifest())) {
        engine::Debug::Log("[AssetManager] No content address is set; using the packages shipped with the app.");
        LoadShippedPackages();
        Finish();
        co_return;
    }

    // No hash is passed, as the manifest is itself the source of the package hashes.
    auto request = engine::AssetBundleRequest::Get(remoteAssetBundles.manifest(), "manifest", "", nullptr);
    if (!request->created()) {
        engine::Debug::LogWarning("[AssetManager] " + request->error());
        if (attemptCount < maxRequestAttempts) {
            StartRoutine(Init(attemptCount + 1));
            engine::Debug::LogWarning("[AssetManager] Request for asset bundle manifest was null! Retrying.");
        } else {
            engine::Debug::LogError(
                "[AssetManager] Request to get asset bundle manifest failed several times. Giving up.");
            FetchFailed();
        }
        co_return;
    }
    co_await request;

    manifest = nullptr;
    // Starts from the request's own error, so the log has a reason even when there is no bundle to
    // read a manifest from.
    std::string why = request->error();
    if (auto bundle = request->bundle()) manifest = engine::AssetBundleManifest::FromBundle(*bundle, why);
    if (!manifest && !request->networkError())
        engine::Debug::LogError("Exception getting ManifestBundle content at [" + remoteAssetBundles.manifest() +
                                "]: " + why);
    engine::Debug::Log(std::string("[AssetManager] Manifest downloaded?: ") + Bool(manifest != nullptr) +
                       "\tresponse: " + std::to_string(request->responseCode()));
    if (!manifest || request->networkError()) {
        manifest = nullptr;
        if (attemptCount < maxRequestAttempts) StartRoutine(Init(attemptCount + 1));
        else FetchFailed();
        co_return;
    }

    // Packages of one priority download side by side; the next priority waits until all of them
    // are settled.
    for (int priority : remoteAssetBundles.PrioritiesToWalk()) {
        engine::Debug::Log("[AssetManager] loading bundles with priority " + std::to_string(priority));
        for (const auto& bundle : remoteAssetBundles.bundles())
            if (bundle.loadPriority == priority) BeginDownload(bundle, 1);
        co_await engine::NextFrame{};
        // The counters run on across groups. With 5 counted in, 4 loaded and 1 given up, 5 == 4 +
        // 1 lets the walk continue; without bundlesFailed it would wait forever.
        co_await engine::WaitUntil{[this] { return bundlesToLoad == bundlesLoaded + bundlesFailed; }};
    }
    // A package that could not be had leaves the built-in content in its place; start-up goes on.
    if (bundlesFailed > 0) FetchFailed();
    initialized = true;
    engine::Debug::LogWarning("Updating bundles...");
    // Set before the notification, so a listener that subscribes from now on is called at once.
    packagesLoaded = true;
    onAssetBundlesLoaded.Invoke();
}

// Both early returns come before the count, so an unknown name or an already registered package is
// never waited for.
void AssetManager::BeginDownload(const RemoteAssetBundle& bundle, int requestCount) {
    if (!BundleTypeNamed(bundle.name)) {
        engine::Debug::LogError("[AssetManager] " + bundle.name + " is not a valid AssetBundle!");
        return;
    }
    if (assetBundles.count(bundle.name)) return;
    // Counted before the routine starts, so one that ends at its first step finds its package
    // already counted in.
    ++bundlesToLoad;
    StartRoutine(DownloadAndCacheAssetBundle(bundle, requestCount));
}

// Takes the catalogue entry by value: the coroutine outlives the call that started it, and a
// reference might not survive the co_await. A package ends in Register, in bundlesFailed or in
// RetryDownload.
engine::Routine AssetManager::DownloadAndCacheAssetBundle(RemoteAssetBundle remote, int requestCount) {
    const std::string hash = manifest ? manifest->GetAssetBundleHash(remote.name) : std::string();
    engine::Debug::Log("[AssetManager] Attempt " + std::to_string(requestCount) + " WebRequest bundle  " + remote.name +
                       " with hash " + hash);
    // Nothing unverified is used: a package the manifest gives no hash for is not fetched.
    if (hash.empty()) {
        engine::Debug::LogError("[AssetManager] " + remote.name + " has no content hash in the manifest; not loaded.");
        // Given up without a retry, since another request would meet the same manifest.
        ++bundlesFailed;
        co_return;
    }
    auto request = engine::AssetBundleRequest::Get(remote.bundleUri, remote.name, hash, &cache());
    co_await request;
    auto bundle = request->bundle();
    if (!bundle) {
        if (request->networkError())
            engine::Debug::LogWarning("[AssetManager] " + remote.name + ": " + request->error());
        else engine::Debug::LogError("Exception getting AssetBundle content: " + request->error());
        RetryDownload(remote, requestCount);
        co_return;
    }
    // A bundle can arrive together with an error text; it is used all the same and the text only
    // logged.
    if (!request->error().empty()) engine::Debug::LogWarning("[AssetManager] " + request->error());

    const auto versions = cache().GetCachedVersions(remote.name);
    engine::Debug::Log("[AssetManager] " + remote.name + " Response code: " + std::to_string(request->responseCode()) +
                       "\tVersions: " + std::to_string(versions.size()));
    auto holdsRequired = [&remote](const engine::AssetBundle& candidate) {
        if (remote.requiredAsset.empty()) return true;
        const bool found = candidate.Contains(remote.requiredAsset);
        engine::Debug::Log("[AssetManager] Does asset bundle contain " + remote.requiredAsset + "? " + Bool(found));
        return found;
    };
    if (holdsRequired(*bundle)) {
        // Older versions are cleared only once the new one is known to hold the required asset,
        // because the fallback below reads them.
        cache().ClearOtherCachedVersions(remote.name, hash);
        Register(remote, bundle);
        co_return;
    }
    // Older cached versions, newest first; the oldest is never tried.
    for (size_t i = versions.size(); i-- > 1;) {
        std::string why;
        auto older = cache().Load(remote.name, versions[i], why);
        if (!older) continue;
        // Taken before the check, so if no version holds the asset, the last one that loaded is
        // kept; if none loads, the download stays. With 3 versions the loop tries indices 2 and 1.
        bundle = older;
        if (holdsRequired(*older)) break;
    }
    // Reached with or without the required asset, so the package counts as loaded and the group
    // can finish.
    Register(remote, bundle);
}

// Attempts 1 and 2 lead to another request; after the third the package moves to bundlesFailed and
// the group can end without it.
void AssetManager::RetryDownload(const RemoteAssetBundle& bundle, int requestCount) {
    if (requestCount >= maxRequestAttempts) {
        engine::Debug::LogError("[AssetManager] " + bundle.name + " could not be fetched after " +
                                std::to_string(requestCount) + " attempts; the built-in content stays.");
        ++bundlesFailed;
        return;
    }
    // Takes back the count that BeginDownload adds again. Nothing suspends in between, so the wait
    // in Init never sees the lower number.
    --bundlesToLoad;
    BeginDownload(bundle, requestCount + 1);
}

// The bundle must not be null. The map entry is written before bundlesLoaded grows, so whoever
// sees the new count also finds the package.
void AssetManager::Register(const RemoteAssetBundle& remote, std::shared_ptr<engine::AssetBundle> bundle) {
    const std::string label = remote.version.empty() ? engine::Application::version() : remote.version;
    assetBundles[remote.name] = {bundle, label};
    engine::Debug::Log("[AssetManager] Bundle downloaded " + std::to_string(bundle->AssetCount()) + "\t" + remote.name +
                       "\tcache count 1");
    ++bundlesLoaded;
}

// Files that are absent are skipped silently, and the error_code overload keeps a file system
// error from throwing.
void AssetManager::LoadShippedPackages() {
    std::error_code ec;
    for (int i = 0; i < static_cast<int>(std::size(kBundleNames)); ++i)
        if (std::filesystem::is_regular_file(StreamingAssetsPath() / kBundleNames[i], ec))
            LoadAssetBundle(static_cast<BundleType>(i));
}

// Several paths of the load can end here, but the framework is told at most once per manager.
void AssetManager::FetchFailed() {
    if (fetchFailedRaised_) return;
    fetchFailedRaised_ = true;
    if (auto* framework = IMoskGameManager::Current()) framework->AssetFetchFailed();
}

// Ends the load on the paths that use shipped packages. Both flags are set before the
// notification, so listeners that ask AssetBundlesReady get true.
void AssetManager::Finish() {
    initialized = true;
    packagesLoaded = true;
    onAssetBundlesLoaded.Invoke();
}

// Returns a registered package even while others are still loading. Otherwise it returns null,
// with a second message if the load is not done, so callers must check.
std::shared_ptr<engine::AssetBundle> AssetManager::GetAssetBundle(BundleType bundle) {
    const std::string name = GetBundleName(bundle);
    if (auto it = assetBundles.find(name); it != assetBundles.end()) return it->second.bundle;
    engine::Debug::LogError("[AssetManager] " + name + " not loaded");
    if (!AssetBundlesReady())
        engine::Debug::LogError(
            "Do not attempt to use an asset bundle before it has finished loading - use onAssetBundlesLoaded instead");
    return nullptr;
}

std::optional<std::string> AssetManager::LoadTextAsset(BundleType bundle, const std::string& assetName) {
    auto package = GetAssetBundle(bundle);
    if (!package) return std::nullopt;
    return package->LoadText(assetName);
}

// A refused file returns null and leaves an earlier entry of that name in place; a good one
// replaces it.
std::shared_ptr<engine::AssetBundle> AssetManager::LoadAssetBundle(BundleType bundle) {
    const std::string name = GetBundleName(bundle);
    std::string why;
    auto package = engine::AssetBundle::FromFile((StreamingAssetsPath() / name).string(), why);
    if (!package) {
        engine::Debug::LogError("[AssetManager] Shipped package " + name + " refused: " + why);
        return nullptr;
    }
    assetBundles[name] = {package, engine::Application::version()};
    return package;
}

// A function-local static, shared by the whole process and built on first use; destroying the
// manager does not empty it.
std::map<std::string, std::shared_ptr<const engine::Sprite>>& AssetManager::spriteCache() {
    static std::map<std::string, std::shared_ptr<const engine::Sprite>> cache;
    return cache;
}

std::shared_ptr<const engine::Sprite> AssetManager::GetSprite(const std::string& path) {
    auto& cache = spriteCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const engine::Sprite> sprite;
    const std::filesystem::path relative(path);
    // Only relative paths without a ".." part are looked up: "ui/star" reads
    // resources/ui/star.png, while "ui/../star" gives null.
    const bool safe = !path.empty() && !relative.has_root_path() &&
                      std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    std::error_code ec;
    const auto file = engine::Application::assetsPath() / "resources" / (path + ".png");
    if (safe && std::filesystem::is_regular_file(file, ec)) sprite = engine::Sprite::FromFile(file);
    // Null is stored too, so a file added later is not noticed until its entry leaves the cache.
    cache[path] = sprite;
    return sprite;
}

// Drops only the map's share: whoever still holds the pointer keeps the package alive. The
// counters stay, so readiness does not change.
void AssetManager::UnloadAssetBundle(BundleType bundle) { assetBundles.erase(GetBundleName(bundle)); }

void AssetManager::UpdateProgressBar() {
    auto* framework = IMoskGameManager::Current();
    if (!framework) return;
    const auto bar = framework->GetLoadingBar();
    if (!bar.label || !bar.background || !bar.fill) return;
    const auto size = bar.background->sizeDelta();
    // Also true before the first package is counted and between two groups, when nothing is
    // outstanding; the bar then shrinks to a width of 1.
    if (bundlesToLoad == bundlesLoaded || bundlesToLoad <= 0) {
        bar.label->SetText(NativeDialogText::Text("loading_dots", "Loading ..."));
        bar.fill->SetSizeDelta({1, size.y});
        return;
    }
    bar.label->SetText(NativeDialogText::Text("fetching_assets", "Fetching assets ..."));
    // Measured against the fixed AssetBundleCount, not bundlesToLoad: 3 loaded give 3 / 9, so a
    // background 300 wide is filled to 100. The cast avoids integer division, and the cap holds
    // the bar at full width beyond 9.
    const float share = std::min(static_cast<float>(bundlesLoaded) / AssetBundleCount, 1.0f);
    bar.fill->SetSizeDelta({size.x * share, size.y});
}

}  // namespace StandardModule
