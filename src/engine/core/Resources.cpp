/*
 * Reads a whole resource file into a string, checking the path before it touches the disk; the
 * first regular file found decides the result, even if reading it fails.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"

namespace engine {

std::optional<std::string> Resources::Load(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::filesystem::path relative(path);
    // Only a whole ".." part is refused, so a name such as "a..b" passes.
    if (path.empty() || relative.has_root_path() ||
        std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; })) {
        Debug::LogError("[Resources] Refused resource path: " + path);
        return std::nullopt;
    }
    const std::string base = (Application::assetsPath() / "resources" / relative).string();
    for (const char* extension : extensions) {
        // Appends rather than replaces, so "a.b" with ".txt" becomes "a.b.txt".
        const std::filesystem::path file = base + extension;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        // Opened at the end, the stream position is the size; -1 marks a failure and must not
        // reach size_t unclamped.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        std::string bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)), '\0');
        if (size >= 0) in.seekg(0).read(bytes.data(), size);
        if (size < 0 || !in) {
            Debug::LogError("[Resources] Could not read " + file.string());
            return std::nullopt;
        }
        return bytes;
    }
    return std::nullopt;
}

}  // namespace engine
