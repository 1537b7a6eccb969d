#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lexigrid {

// A level whose words are already chosen (a theme of the big groups or a ready-made group).
struct GroupedWordLevel {
    std::u16string themeName;
    int32_t levelNumber = 0;
    int32_t category = 0;
    std::vector<std::u16string> words;  // empty for the themed variant's first-time level
    int32_t difficulty = 0;

    GroupedWordLevel() = default;
    GroupedWordLevel(int32_t levelNumber, int32_t category, std::vector<std::u16string> words, int32_t difficulty,
                     std::u16string themeName)
        : themeName(std::move(themeName)),
          levelNumber(levelNumber),
          category(category),
          words(std::move(words)),
          difficulty(difficulty) {}
};

}  // namespace lexigrid
