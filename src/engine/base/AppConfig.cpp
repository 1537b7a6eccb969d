/*
 * Keeps one settings document for the whole process and answers typed lookups from it. A lookup
 * goes through Find to Document, which loads the file if no document is held. SetPath drops the
 * held document so that the next lookup reads the new file, while Override and LoadNow put a
 * document in place directly. One mutex guards the chosen path and the loading and replacing of
 * the document.
 */
#include "engine/base/AppConfig.h"

#include <mutex>
#include <optional>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/ProgramFolders.h"

namespace engine {
namespace {

std::mutex configMutex;
std::optional<std::filesystem::path> chosenPath;
// Unset means not loaded yet. A failed load stores an empty object here, so the file is not read
// and the error not logged again on each lookup.
std::optional<nlohmann::json> document;

nlohmann::json Load(const std::filesystem::path& file) {
    return JsonFile::ReadObject(file, "AppConfig", "; using defaults.").value_or(nlohmann::json::object());
}

// The result points into the shared document, so it holds only until that document is replaced.
// Call this without configMutex, which Document() locks itself. A malformed pointer, such as one
// without its leading slash, throws inside and counts as absent.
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
    return chosenPath ? *chosenPath : ProgramFolders::DefaultConfig();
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
    // The path is worked out here rather than by path(), which would lock the same non-recursive
    // mutex again.
    auto parsed = JsonFile::TryReadObject(chosenPath ? *chosenPath : ProgramFolders::DefaultConfig(), problem);
    // On failure a document that was already loaded stays in use.
    if (parsed) document = std::move(*parsed);
    return problem;
}

const nlohmann::json& AppConfig::Document() {
    std::lock_guard lock(configMutex);
    if (!document) document = Load(chosenPath ? *chosenPath : ProgramFolders::DefaultConfig());
    return *document;
}

std::string AppConfig::GetString(std::string_view pointer, std::string fallback) {
    const auto* v = Find(pointer);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

int64_t AppConfig::GetInt(std::string_view pointer, int64_t fallback) {
    const auto* v = Find(pointer);
    // A number written as 3.0 is not an integer and gives the fallback, whereas GetDouble accepts
    // both 3 and 3.0.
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
