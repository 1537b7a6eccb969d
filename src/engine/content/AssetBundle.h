#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A content package: a zip archive of named assets, read whole into memory. An asset's name is its
// entry's file name without folder or extension ("BigGroups" for "Level/BigGroups.txt").
// The archive is outside input: entries with absolute paths, "..", backslashes, symbolic links or
// names that repeat are refused, and so is an archive beyond the size caps.
class AssetBundle {
public:
    static constexpr size_t kMaxArchiveBytes = 32u << 20;
    static constexpr size_t kMaxExpandedBytes = 64u << 20;
    static constexpr size_t kMaxEntries = 1024;

    // The package in bytes, or null with why set.
    static std::shared_ptr<AssetBundle> FromBytes(std::string_view bytes, std::string& why);
    static std::shared_ptr<AssetBundle> FromFile(const std::string& path, std::string& why);

    bool Contains(std::string_view assetName) const;
    // The asset's bytes; nothing when there is none of that name.
    std::optional<std::string> LoadText(std::string_view assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    size_t AssetCount() const { return assets_.size(); }

    // The asset name an entry path gives ("" for a folder entry).
    static std::string AssetNameOf(std::string_view entryPath);
    // Why an entry path is refused, or empty when it is acceptable.
    static std::string CheckEntryPath(std::string_view entryPath);

private:
    std::map<std::string, std::string, std::less<>> assets_;
};

}  // namespace engine
