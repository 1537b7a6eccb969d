#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StandardModule {

// One package of the catalogue.
struct RemoteAssetBundle {
    std::string name;
    std::string bundleUri;
    std::string requiredAsset;
    std::string version;
    int loadPriority = 0;
};

struct RemoteAssetBundleData {
    std::string manifest;
    std::optional<std::vector<RemoteAssetBundle>> bundles;  // none: the member was missing
};

// The catalogue, one entry per platform; this build reads "AndroidBundles".
struct RemoteAssetBundleCatalog {
    RemoteAssetBundleData AndroidBundles, IOSBundles, WindowsBundles, MacBundles, LinuxBundles;

    // Nothing when text is not a JSON object (why says what is wrong).
    static std::optional<RemoteAssetBundleCatalog> Parse(const std::string& text, std::string& why);
};

// The catalogue in use and the questions start-up asks of it.
class RemoteAssetBundleHandler {
public:
    // Priority groups further apart than this are walked over the values present, not integer by integer.
    static constexpr int kWalkedRange = 100;

    RemoteAssetBundleCatalog catalog;

    const std::string& manifest() const { return catalog.AndroidBundles.manifest; }
    const std::vector<RemoteAssetBundle>& bundles() const;
    // No manifest address, or no package list, or an empty one.
    bool IsBlank() const;
    std::pair<int, int> GetPriorityRange() const;
    // The priorities start-up walks, in order: each integer from min to max while the range is small
    // (an empty group still takes its turn), else only the values present.
    std::vector<int> PrioritiesToWalk() const;
};

}  // namespace StandardModule
