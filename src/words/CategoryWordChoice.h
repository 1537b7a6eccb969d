#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/BoardConfig.h"
#include "puzzle/DifficultyInfo.h"

namespace lexigrid {

// Chooses a category level's words from the category's whole list: the words are split into
// buckets by length and each pass draws a few from every bucket, more from the shorter ones, so a
// level mixes lengths. A word that holds an already chosen word is dropped, so no chosen word hides
// inside a later, longer one. The game controller calls this from CreateBoard(category).
class CategoryWordChoice {
public:
    // The controller's WordLengthChoiceDivider; 0 or less selects a plain random choice.
    static constexpr int32_t kWordLengthChoiceDivider = 3;
    static constexpr int64_t kBudgetMilliseconds = 2000;

    // The chosen words, in acceptance order: at most maxWords, none longer than maxWordLength.
    static std::vector<std::u16string> ChooseWords(const std::vector<std::u16string>& categoryWords, int32_t maxWords,
                                                   int32_t maxWordLength, int32_t divider = kWordLengthChoiceDivider,
                                                   int64_t budgetMilliseconds = kBudgetMilliseconds);

    // The board request of a category level for the difficulty row (no theme, default time budget).
    static std::shared_ptr<BoardConfig> CreateConfig(const std::vector<std::u16string>& categoryWords,
                                                     const DifficultyInfo& difficulty,
                                                     const std::vector<std::u16string>& filterWords,
                                                     const std::u16string& randomCharacters,
                                                     int32_t divider = kWordLengthChoiceDivider);
};

}  // namespace lexigrid
