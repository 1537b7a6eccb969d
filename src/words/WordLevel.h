#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lexigrid {

// What the difficulty schedule says about a level: its difficulty row and the category its words
// come from when it is a category level.
struct WordLevel {
    int32_t levelNumber = 0;
    int32_t category = 0;                 // index into WordCollection::Categories()
    std::optional<std::u16string> words;  // never set by the schedule
    int32_t difficulty = 0;               // index into the difficulty rows

    WordLevel() = default;
    WordLevel(int32_t levelNumber, int32_t category, std::optional<std::u16string> words, int32_t difficulty)
        : levelNumber(levelNumber), category(category), words(std::move(words)), difficulty(difficulty) {}
};

}  // namespace lexigrid
