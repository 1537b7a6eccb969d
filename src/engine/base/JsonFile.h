#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Reads the JSON documents the program is configured by. A file that cannot be read or holds no JSON object
// is logged as an error under `source` (e.g. "UiGallery"), followed by `fallback` (what happens instead), and
// gives nothing.
class JsonFile {
public:
    static std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, std::string_view source,
                                                    std::string_view fallback = {});
    // The same for text already in memory; `name` says where it came from.
    static std::optional<nlohmann::json> ParseObject(std::string_view text, std::string_view name,
                                                     std::string_view source, std::string_view fallback = {});
};

}  // namespace engine
