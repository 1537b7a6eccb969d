#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetBundle;

// The index of a package set: the content hash (SHA-256, hex) of each package by name. It travels as
// the asset "AssetBundleManifest" of the manifest package, a JSON object {"bundles": {name: hash}}.
class AssetBundleManifest {
public:
    static constexpr const char* kAssetName = "AssetBundleManifest";

    // Null with why set when the package holds no readable index. Entries whose hash is not 64 hex
    // digits are dropped (so no cache path is ever built from one).
    static std::shared_ptr<AssetBundleManifest> FromBundle(const AssetBundle& bundle, std::string& why);
    static std::shared_ptr<AssetBundleManifest> FromJson(const std::string& text, std::string& why);

    // Lower-case hex; empty when the package is not listed.
    std::string GetAssetBundleHash(const std::string& name) const;
    std::vector<std::string> GetAllAssetBundles() const;

private:
    std::map<std::string, std::string> hashes_;
};

}  // namespace engine
