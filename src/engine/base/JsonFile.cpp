#include "engine/base/JsonFile.h"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Debug.h"

namespace engine {

namespace {

std::nullopt_t Fail(std::string_view source, const std::string& what, std::string_view fallback) {
    std::string line = "[";
    line.append(source).append("] ").append(what).append(fallback);
    Debug::LogError(line);
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> JsonFile::ReadObject(const std::filesystem::path& file, std::string_view source,
                                                   std::string_view fallback) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    // A folder opens like a file on Linux but throws on the first read.
    if (!in || std::filesystem::is_directory(file, ec))
        return Fail(source, "Could not read " + file.string(), fallback);
    std::ostringstream text;
    text << in.rdbuf();  // an empty file inserts nothing and fails `text`; it is still an empty document
    return ParseObject(text.view(), file.string(), source, fallback);
}

std::optional<nlohmann::json> JsonFile::ParseObject(std::string_view text, std::string_view name,
                                                    std::string_view source, std::string_view fallback) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Fail(source, std::string(name) + " is not a JSON object", fallback);
    return doc;
}

}  // namespace engine
