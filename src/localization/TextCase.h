#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// Letter case of interface texts by the Unicode rules (ICU), so "é" gives "É" and Cyrillic changes
// too. Puzzle letters keep the game's own case mapping; this is for what the interface shows.
struct TextCase {
    static std::string Upper(std::string_view utf8, const std::string& languageCode = "");
    static std::string Lower(std::string_view utf8, const std::string& languageCode = "");
};

}  // namespace StandardModule
