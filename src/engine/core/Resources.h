#pragma once
#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

// Built-in resources by path without extension, under Application::assetsPath()/"resources":
// "WordLevels/ftue" is resources/WordLevels/ftue.txt. The paths are the program's own, yet one that
// would leave the folder (absolute, or through "..") is refused with an error.
class Resources {
public:
    // The bytes of the first regular file among path + each extension, tried in order. Nothing when
    // none exists, the path is refused, or the file cannot be read (an error).
    static std::optional<std::string> Load(const std::string& path, std::initializer_list<const char*> extensions = {
                                                                        ".txt", ".json", ".bytes", ""});
};

}  // namespace engine
