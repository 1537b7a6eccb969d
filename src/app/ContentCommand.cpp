// lexigrid content --list: the content catalogue, the packages shipped with the game and those cached in
// the data folder, with their hashes and the assets each one adds.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "content/AssetManager.h"
#include "engine/base/SafeFile.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleCache.h"
#include "engine/content/Sha256.h"
#include "engine/core/Application.h"

namespace lexigrid {
namespace {

constexpr const char* kUsage =
    "Usage: lexigrid content --list\n"
    "  Prints the content catalogue (the built-in one, its addresses below the\n"
    "  deployment's services.contentBaseUrl), the packages shipped with the game and\n"
    "  the packages cached in the data folder: name, content hash and the assets each\n"
    "  one adds.\n";

std::string Assets(const engine::AssetBundle& bundle) {
    std::string names;
    for (const auto& name : bundle.GetAllAssetNames()) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "(no assets)" : names;
}

// Hashes the bytes as given and prints a line even when FromBytes gives no bundle; the reason left
// in why then takes the place of the asset names.
void PrintPackage(const std::string& indent, const std::string& label, const std::string& bytes) {
    std::string why;
    auto bundle = engine::AssetBundle::FromBytes(bytes, why);
    std::cout << indent << label << "  " << engine::Sha256Hex(bytes) << "  "
              << (bundle ? Assets(*bundle) : "refused: " + why) << "\n";
}

int List() {
    using StandardModule::AssetManager;
    const auto catalogue = AssetManager::BuiltInCatalogue();
    std::cout << "catalogue (built-in " << AssetManager::kBuiltInCatalogue << ")\n";
    std::cout << "  manifest  " << (catalogue.manifest().empty() ? "(none)" : catalogue.manifest()) << "\n";
    // An empty version or address is printed as words in brackets, so a missing value is visible
    // in its column.
    for (const auto& bundle : catalogue.bundles())
        std::cout << "  " << bundle.name << "  priority " << bundle.loadPriority << "  version "
                  << (bundle.version.empty() ? "(app)" : bundle.version) << "  "
                  << (bundle.bundleUri.empty() ? "(no address)" : bundle.bundleUri) << "\n";

    std::cout << "shipped (" << AssetManager::StreamingAssetsPath().string() << ")\n";
    // With an error code the iterator's constructor reports failure without throwing: a folder
    // that is missing or can't be opened gives an empty loop, and the listing goes on to the
    // cached packages.
    std::error_code ec;
    // Entries come in whatever order the file system gives. Those that aren't regular files, or
    // for whose name BundleTypeNamed gives no type, are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(AssetManager::StreamingAssetsPath(), ec))
        if (entry.is_regular_file(ec) && AssetManager::BundleTypeNamed(entry.path().filename().string()))
            PrintPackage("  ", entry.path().filename().string(), engine::SafeFile::ReadAll(entry.path().string()));

    const engine::AssetBundleCache cache(engine::Application::plannedPersistentDataPath() /
                                         engine::AssetBundleCache::kFolderName);
    std::cout << "cached (" << cache.folder().string() << ")\n";
    // Cached packages lie at folder/name/hash, and each version gets its own line. The hash
    // printed is computed from the file's bytes, not taken from its file name, so it describes
    // what was read.
    for (const auto& name : cache.CachedNames())
        for (const auto& hash : cache.GetCachedVersions(name))
            PrintPackage("  ", name, engine::SafeFile::ReadAll((cache.folder() / name / hash).string()));
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() != 1 || args[0] != "--list") {
        std::cerr << "lexigrid content: " << (args.empty() ? "what to do? " : "unknown option '" + args[0] + "' ")
                  << "(try 'lexigrid content --help')\n";
        return kUsageError;
    }
    // Turns an exception from the listing into a message and status 1, distinct from kUsageError
    // for bad usage. Lines printed before the failure stay printed.
    try {
        return List();
    } catch (const std::exception& e) {
        std::cerr << "lexigrid content: " << e.what() << "\n";
        return 1;
    }
}

// Its constructor puts Run in the registry during static initialisation; Add throws if the name
// isn't in kCommandSummaries.
const CommandRegistration registration("content", Run);

}  // namespace
}  // namespace lexigrid
