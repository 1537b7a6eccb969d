#pragma once
#include <cstdint>
#include <vector>

#include "puzzle/CategoryInfo.h"
#include "words/WordLevel.h"

namespace lexigrid {

// The built-in word categories and the difficulty schedule by level number.
class WordCollection {
public:
    // Index = WordLevel::category: 0 "LexigridMostUsed", 1 "LexigridLessUse", 2 "LexigridRareUse", 3 "ftue".
    static const std::vector<CategoryInfo>& Categories();

    // Difficulty and category of level L (0 is the first-time level).
    static WordLevel GenerateLevel(int32_t levelNumber);
    // The daily challenge: the hardest difficulty over the second or third category, at random.
    static WordLevel GenerateDailyChallengeLevel();
};

}  // namespace lexigrid
