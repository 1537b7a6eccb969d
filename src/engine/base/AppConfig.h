#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deployment settings (config/lexigrid.json): service addresses, identifiers, key texts.
// Read once on first use; a missing or malformed file logs an error and yields an empty document,
// so every lookup falls back to its default.
class AppConfig {
public:
    // What SetPath chose, else ProgramFolders::DefaultConfig().
    static std::filesystem::path path();
    static void SetPath(const std::filesystem::path& path);  // takes effect on the next lookup
    // Replace the whole document (tests).
    static void Override(nlohmann::json document);

    // Reads the file now (for a file the user named): empty when it was read, else what is wrong
    // with it ("does not exist", "is not a JSON object", ...); the document is then left unread.
    static std::string LoadNow();

    static const nlohmann::json& Document();
    // Lookups by JSON pointer, e.g. "/services/remoteConfigUrl"; wrong type or absent: the fallback.
    static std::string GetString(std::string_view pointer, std::string fallback = "");
    static int64_t GetInt(std::string_view pointer, int64_t fallback = 0);
    static double GetDouble(std::string_view pointer, double fallback = 0.0);
    static bool GetBool(std::string_view pointer, bool fallback = false);
    static nlohmann::json GetJson(std::string_view pointer);  // null when absent
};

}  // namespace engine
