#include "words/TextResource.h"

#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace lexigrid {

std::optional<std::string> TextResource::Load(const std::string& path) {
    // Resource paths are names the program itself supplies; still, never leave the resource folder.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        engine::Debug::LogError("[TextResource] Refused resource path: " + path);
        return std::nullopt;
    }
    const auto file = engine::Application::assetsPath() / "resources" / (path + ".txt");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        engine::Debug::LogError("[TextResource] Could not read " + file.string());
        return std::nullopt;
    }
    return text.str();
}

}  // namespace lexigrid
