// A downloaded content package, a manifest package's index and a catalogue, from any bytes.
#include <cstdint>
#include <string>

#include "content/RemoteAssetBundleCatalog.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/content/Sha256.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto bundle = engine::AssetBundle::FromBytes(bytes, why)) {
        for (const auto& name : bundle->GetAllAssetNames()) {
            // An accepted package never names an asset that could leave a folder.
            if (name.find('/') != std::string::npos || name == "..") __builtin_trap();
            if (!bundle->LoadText(name)) __builtin_trap();
        }
        if (auto manifest = engine::AssetBundleManifest::FromBundle(*bundle, why))
            for (const auto& name : manifest->GetAllAssetBundles())
                if (!engine::IsSha256Hex(manifest->GetAssetBundleHash(name))) __builtin_trap();
    }
    if (auto manifest = engine::AssetBundleManifest::FromJson(bytes, why))
        for (const auto& name : manifest->GetAllAssetBundles())
            if (!engine::IsSha256Hex(manifest->GetAssetBundleHash(name))) __builtin_trap();
    if (auto catalog = StandardModule::RemoteAssetBundleCatalog::Parse(bytes, why)) {
        StandardModule::RemoteAssetBundleHandler handler;
        handler.catalog = *catalog;
        // The walk stays short whatever the priorities are.
        if (handler.PrioritiesToWalk().size() > 2 * (handler.bundles().size() + 2) + 101) __builtin_trap();
    }
    return 0;
}
