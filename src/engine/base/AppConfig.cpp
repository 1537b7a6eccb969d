#include "engine/base/AppConfig.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "BuildInfo.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"

namespace engine {
namespace {

std::mutex configMutex;
std::optional<std::filesystem::path> chosenPath;
std::optional<nlohmann::json> document;

std::filesystem::path DefaultPath() {
    if (const char* env = std::getenv("LEXIGRID_CONFIG"); env && *env) return env;
    return std::filesystem::path(LEXIGRID_SOURCE_ROOT) / "config" / "lexigrid.json";
}

nlohmann::json Load(const std::filesystem::path& file) {
    return JsonFile::ReadObject(file, "AppConfig", "; using defaults.").value_or(nlohmann::json::object());
}

const nlohmann::json* Find(std::string_view pointer) {
    const nlohmann::json& doc = AppConfig::Document();
    try {
        nlohmann::json::json_pointer p{std::string(pointer)};
        if (!doc.contains(p)) return nullptr;
        return &doc.at(p);
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

}  // namespace

std::filesystem::path AppConfig::path() {
    std::lock_guard lock(configMutex);
    return chosenPath ? *chosenPath : DefaultPath();
}

void AppConfig::SetPath(const std::filesystem::path& file) {
    std::lock_guard lock(configMutex);
    chosenPath = file;
    document.reset();
}

void AppConfig::Override(nlohmann::json replacement) {
    std::lock_guard lock(configMutex);
    document = std::move(replacement);
}

std::string AppConfig::LoadNow() {
    std::lock_guard lock(configMutex);
    std::string problem;
    auto parsed = JsonFile::TryReadObject(chosenPath ? *chosenPath : DefaultPath(), problem);
    if (parsed) document = std::move(*parsed);
    return problem;
}

const nlohmann::json& AppConfig::Document() {
    std::lock_guard lock(configMutex);
    if (!document) document = Load(chosenPath ? *chosenPath : DefaultPath());
    return *document;
}

std::string AppConfig::GetString(std::string_view pointer, std::string fallback) {
    const auto* v = Find(pointer);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

int64_t AppConfig::GetInt(std::string_view pointer, int64_t fallback) {
    const auto* v = Find(pointer);
    return v && v->is_number_integer() ? v->get<int64_t>() : fallback;
}

double AppConfig::GetDouble(std::string_view pointer, double fallback) {
    const auto* v = Find(pointer);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool AppConfig::GetBool(std::string_view pointer, bool fallback) {
    const auto* v = Find(pointer);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

nlohmann::json AppConfig::GetJson(std::string_view pointer) {
    const auto* v = Find(pointer);
    return v ? *v : nlohmann::json();
}

}  // namespace engine
