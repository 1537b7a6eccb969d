/*
 * Reads the package index, a JSON object whose "bundles" member maps package names to SHA-256
 * hashes. FromBundle takes the index text out of a bundle and passes it to FromJson, which fills
 * the map that the getters read. An unusable document gives null with why set, while a single
 * unusable entry is merely left out.
 */
#include "engine/content/AssetBundleManifest.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/content/AssetBundle.h"
#include "engine/content/Sha256.h"

namespace engine {

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromBundle(const AssetBundle& bundle, std::string& why) {
    auto text = bundle.LoadText(kAssetName);
    if (!text) {
        why = std::string("no asset ") + kAssetName;
        return nullptr;
    }
    return FromJson(*text, why);
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(const std::string& text, std::string& why) {
    // The false turns parse exceptions off: bad text yields a discarded value, which is not an
    // object and so fails the next test.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("bundles") || !parsed["bundles"].is_object()) {
        why = "the index is not a JSON object with \"bundles\"";
        return nullptr;
    }
    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const auto& [name, hash] : parsed["bundles"].items()) {
        // The type is tested first because get<std::string> throws on anything but a string.
        if (!hash.is_string() || !IsSha256Hex(hash.get<std::string>())) continue;
        std::string lower = hash.get<std::string>();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Stored in lower case, so the same hash written with capitals in the index compares equal
        // as text.
        manifest->hashes_[name] = lower;
    }
    return manifest;
}

// An unknown name gives an empty string, as does one whose entry was left out while parsing.
std::string AssetBundleManifest::GetAssetBundleHash(const std::string& name) const {
    auto it = hashes_.find(name);
    return it == hashes_.end() ? std::string() : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, hash] : hashes_) names.push_back(name);
    return names;
}

}  // namespace engine
