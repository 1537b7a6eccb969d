#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/JobSystem.h"
#include "puzzle/CategoryInfo.h"
#include "puzzle/DifficultyInfo.h"
#include "words/GroupedWordLevel.h"
#include "words/ThemedWordGroupItem.h"

namespace lexigrid {

// Ready-made themed word groups (the alternative level variant).
class WordCollectionThemed {
public:
    static constexpr int32_t kDrawsBeforeHardest = 1000;
    // The draw gives up after this many more draws at the hardest difficulty (no group fits).
    static constexpr int32_t kDrawsAtHardest = 1000;

    // 0 "ftue", 1 "GroupedLevelMostUsed".
    static const std::vector<CategoryInfo>& GroupedCategories();

    // Reads "WordLevels/<categoryName>" of each grouped category and parses them on a job, which is
    // handed to the start-up wait list. Returns the job.
    static engine::JobHandle InitGroupedLevels();

    // A level for L from the unplayed groups of "GroupedLevelMostUsed" that fit its difficulty
    // (the rows of the scene's LexigridData; main thread).
    static GroupedWordLevel GenerateLevel(int32_t levelNumber);
    static GroupedWordLevel GenerateLevel(int32_t levelNumber, const std::vector<DifficultyInfo>& difficultyInfos);

    // Lines "w1,w2,...|Theme".
    static std::vector<ThemedWordGroupItem> Parse(std::string_view text);
    static std::shared_ptr<const std::map<std::string, std::vector<ThemedWordGroupItem>>> GroupedWordsLevels();
    static void SetGroupedWordsLevels(std::map<std::string, std::vector<ThemedWordGroupItem>> levels);
    static void ClearPlayedLevels();
};

}  // namespace lexigrid
