#include "engine/base/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Debug.h"

namespace engine {

namespace {

constexpr const char* kNotAnObject = "is not a JSON object";

std::nullopt_t Fail(std::string_view source, const std::string& what, std::string_view fallback) {
    std::string line = "[";
    line.append(source).append("] ").append(what).append(fallback);
    // A broken or missing data file is a real fault: the player is told even on a quiet terminal.
    Debug::Tell(LogType::Error, line);
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> JsonFile::ReadObject(const std::filesystem::path& file, std::string_view source,
                                                   std::string_view fallback) {
    std::string problem;
    auto doc = TryReadObject(file, problem);
    if (doc) return doc;
    // Compares the text itself, so TryReadObject must report this case with the same constant. Its
    // other reasons are logged simply as "Could not read".
    if (problem == kNotAnObject) return Fail(source, file.string() + " " + problem, fallback);
    return Fail(source, "Could not read " + file.string(), fallback);
}

std::optional<nlohmann::json> JsonFile::TryReadObject(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    // A folder opens like a file on Linux but throws on the first read.
    if (std::filesystem::is_directory(file, ec)) {
        problem = "is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int error = errno;
        problem = std::filesystem::exists(file, ec) ? std::string("cannot be read: ") + std::strerror(error)
                                                    : std::string("does not exist");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();  // an empty file inserts nothing and fails `text`; it is still an empty document
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = kNotAnObject;
        return std::nullopt;
    }
    return doc;
}

std::optional<nlohmann::json> JsonFile::ParseObject(std::string_view text, std::string_view name,
                                                    std::string_view source, std::string_view fallback) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Fail(source, std::string(name) + " is not a JSON object", fallback);
    return doc;
}

}  // namespace engine
