#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataFolderFiles.h"

namespace engine {

class AssetBundle;

// The download cache: one file per package version, at FOLDER/<name>/<hash>, kept between launches.
// Paths are built only from names of lower-case letters, digits, '-' and '_' and from 64-hex-digit
// hashes; anything else is refused, so no outside text can point a path out of the folder.
class AssetBundleCache {
public:
    static constexpr const char* kFolderName = DataFolderFiles::kContentCache;

    explicit AssetBundleCache(std::filesystem::path folder);
    // The cache in the data folder.
    static AssetBundleCache InDataFolder();

    static bool IsCacheableName(const std::string& name);
    const std::filesystem::path& folder() const { return folder_; }

    bool Holds(const std::string& name, const std::string& hash) const;
    // The cached package; null (why set) when not cached or unreadable.
    std::shared_ptr<AssetBundle> Load(const std::string& name, const std::string& hash, std::string& why) const;
    // Writes through a temporary file renamed into place. False (why set) on a refused name or a write error.
    bool Store(const std::string& name, const std::string& hash, const std::string& bytes, std::string& why) const;
    // The cached versions of a package, oldest first.
    std::vector<std::string> GetCachedVersions(const std::string& name) const;
    // Removes every cached version of name but keep.
    void ClearOtherCachedVersions(const std::string& name, const std::string& keep) const;
    // Every cached package name.
    std::vector<std::string> CachedNames() const;

private:
    std::filesystem::path PathOf(const std::string& name, const std::string& hash) const;
    std::filesystem::path folder_;
};

}  // namespace engine
