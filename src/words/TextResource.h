#pragma once
#include <optional>
#include <string>

namespace lexigrid {

// Built-in word content by path without extension ("WordLevels/ftue" is
// assets/resources/WordLevels/ftue.txt). Nothing when the resource is missing, unreadable or its
// path is refused.
class TextResource {
public:
    static std::optional<std::string> Load(const std::string& path);
};

}  // namespace lexigrid
