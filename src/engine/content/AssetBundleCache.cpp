/*
 * Stores package files on disk under a folder per package name, each file named by its SHA-256
 * hash. Holds, Load and Store get their location from PathOf, which returns an empty path for a
 * refused name or hash. Store takes the hash as given, and Load is the step that compares it with
 * the content before unpacking. The object remembers just its root folder, so each query looks at
 * the disk anew.
 */
#include "engine/content/AssetBundleCache.h"

#include <algorithm>

#include "engine/base/SafeFile.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/Sha256.h"
#include "engine/core/Application.h"

namespace engine {

namespace fs = std::filesystem;

AssetBundleCache::AssetBundleCache(fs::path folder) : folder_(std::move(folder)) {}

AssetBundleCache AssetBundleCache::InDataFolder() {
    return AssetBundleCache(Application::persistentDataPath() / kFolderName);
}

// Takes 1 to 64 characters: "levels-2" passes, "Levels" and "a/b" do not. Dots are excluded too,
// so ".." can never become a folder name.
bool AssetBundleCache::IsCacheableName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

fs::path AssetBundleCache::PathOf(const std::string& name, const std::string& hash) const {
    if (!IsCacheableName(name) || !IsSha256Hex(hash)) return {};
    return folder_ / name / hash;
}

bool AssetBundleCache::Holds(const std::string& name, const std::string& hash) const {
    const auto path = PathOf(name, hash);
    std::error_code ec;
    // symlink_status does not follow links, so a link in place of the file counts as not held.
    // With the error code a missing file gives false instead of an exception.
    return !path.empty() && fs::is_regular_file(fs::symlink_status(path, ec));
}

std::shared_ptr<AssetBundle> AssetBundleCache::Load(const std::string& name, const std::string& hash,
                                                    std::string& why) const {
    if (!Holds(name, hash)) {
        why = "not cached";
        return nullptr;
    }
    std::string bytes;
    try {
        auto own = SafeFile::ReadOwn(PathOf(name, hash).string());
        // Needed although Holds said yes: the file can disappear between the two calls.
        if (!own) {
            why = "not cached";
            return nullptr;
        }
        bytes = std::move(*own);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    // A file changed behind our back is not the version its name says.
    if (Sha256Hex(bytes) != hash) {
        why = "the cached file does not match its hash";
        return nullptr;
    }
    // The bundle keeps its own copies of the assets, so bytes may go away when this returns.
    return AssetBundle::FromBytes(bytes, why);
}

bool AssetBundleCache::Store(const std::string& name, const std::string& hash, const std::string& bytes,
                             std::string& why) const {
    const auto path = PathOf(name, hash);
    if (path.empty()) {
        why = "refused cache name \"" + name + "\" / \"" + hash + "\"";
        return false;
    }
    try {
        // The order matters: the root must exist before the package's folder, and that folder
        // before the file. An exception from any of these steps becomes why and false.
        SafeFile::CreatePrivateFolder(folder_);
        SafeFile::CreatePrivateFolder(folder_ / name);
        SafeFile::ReplaceOwn(path.string(), bytes);
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

std::vector<std::string> AssetBundleCache::GetCachedVersions(const std::string& name) const {
    // The time stands first in the pair, so the sort below runs from oldest to newest, and equal
    // times are ordered by hash.
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    if (!IsCacheableName(name)) return {};
    std::error_code ec;
    // If the folder cannot be opened, for example because nothing was stored yet, the range is
    // empty and so is the result.
    for (const auto& entry : fs::directory_iterator(folder_ / name, ec)) {
        const std::string hash = entry.path().filename().string();
        if (!IsSha256Hex(hash) || !entry.is_regular_file(ec)) continue;
        found.emplace_back(entry.last_write_time(ec), hash);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> versions;
    for (auto& [time, hash] : found) versions.push_back(std::move(hash));
    return versions;
}

// The list is complete before the first deletion, so the folder is not changed while it is being
// read. If keep is not among the cached versions, all of them are removed.
void AssetBundleCache::ClearOtherCachedVersions(const std::string& name, const std::string& keep) const {
    for (const auto& hash : GetCachedVersions(name))
        if (hash != keep) SafeFile::DeleteIfExists(PathOf(name, hash).string());
}

std::vector<std::string> AssetBundleCache::CachedNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        // A package's folder is listed even when it holds no version. Loose files and names that
        // Store would refuse are passed over.
        if (IsCacheableName(name) && entry.is_directory(ec)) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
