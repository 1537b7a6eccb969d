#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/BoardConfig.h"
#include "puzzle/DifficultyInfo.h"
#include "words/LexigridData.h"

namespace lexigrid {

// The one builder of a level's board request, for the game controller and for tools alike (the
// command line, tests, benchmarks): the schedule, the word source (a theme of the big groups, a themed
// group, or words chosen from a category), the difficulty row, the filter words and fill letters.
class LevelBuilder {
public:
    struct Level {
        std::shared_ptr<BoardConfig> config;
        int32_t levelNumber = 0;
        int32_t difficulty = 0;  // row index
        std::string source;      // "BigGroups", the themed groups' file or the category's name
        std::u16string themeName;
        std::optional<int32_t> categoryIndex;  // category levels: the entry of WordCollection::Categories
    };
    // Which source a regular level takes its words from (the controller's levelVariant).
    static constexpr int32_t kCategoryVariant = 0, kThemedVariant = 1, kBigGroupsVariant = 2;

    // Loads everything a level needs without a scene: the game data file, the category lists, the
    // themed groups and the big groups (built-in resource). Waits for the parsing jobs.
    static bool LoadGameData(LexigridData& data);

    // Regular level L (0 is the first-time level, always a category level) from the variant's source.
    static std::optional<Level> BuildLevel(int32_t levelNumber, const LexigridData& data,
                                           int32_t levelVariant = kBigGroupsVariant);
    static std::optional<Level> BuildDailyChallengeLevel(const LexigridData& data);
    // A difficulty row by index ("5") or by name ("Expert", any letter case).
    static std::optional<int32_t> FindDifficulty(const LexigridData& data, const std::string& indexOrName);
    // A category level of the given difficulty row; nothing for an unknown category or row.
    static std::optional<Level> BuildCategoryLevel(const std::string& categoryName, int32_t difficulty,
                                                   const LexigridData& data);

    // The request for words already chosen (a themed group), on `row`'s grid; an empty theme is none.
    static std::shared_ptr<BoardConfig> GroupRequest(const std::vector<std::u16string>& words,
                                                     const std::u16string& themeName, const DifficultyInfo& row,
                                                     const LexigridData& data);
    // The request for words drawn from a category's list by `row`'s word choice.
    static std::shared_ptr<BoardConfig> CategoryRequest(const std::string& categoryName, const DifficultyInfo& row,
                                                        const LexigridData& data);
};

}  // namespace lexigrid
