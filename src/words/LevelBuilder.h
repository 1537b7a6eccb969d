#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "puzzle/BoardConfig.h"
#include "words/LexigridData.h"

namespace lexigrid {

// Builds a level's board request exactly as the game controller does, for tools that have no
// controller (the command line, tests, benchmarks): the schedule, the word source (a theme of the
// big groups, or words chosen from a category) and the difficulty row.
class LevelBuilder {
public:
    struct Level {
        std::shared_ptr<BoardConfig> config;
        int32_t levelNumber = 0;
        int32_t difficulty = 0;  // row index
        std::string source;      // "BigGroups" or the category's name
        std::u16string themeName;
    };

    // Loads everything a level needs without a scene: the game data file, the category lists, the
    // themed groups and the big groups (built-in resource). Waits for the parsing jobs.
    static bool LoadGameData(LexigridData& data);

    // Regular level L (0 is the first-time level) under the level variant of normal play.
    static std::optional<Level> BuildLevel(int32_t levelNumber, const LexigridData& data);
    static std::optional<Level> BuildDailyChallengeLevel(const LexigridData& data);
    // A difficulty row by index ("5") or by name ("Expert", any letter case).
    static std::optional<int32_t> FindDifficulty(const LexigridData& data, const std::string& indexOrName);
    // A category level of the given difficulty row; nothing for an unknown category or row.
    static std::optional<Level> BuildCategoryLevel(const std::string& categoryName, int32_t difficulty,
                                                   const LexigridData& data);
};

}  // namespace lexigrid
