/*
 * Holds the fixed category table and maps a level number to a category and a difficulty row. The
 * result depends only on the number and two remote settings, except for the daily challenge, which
 * draws its category at random.
 */
#include "words/WordCollection.h"

#include <algorithm>

#include "words/WordContentHooks.h"
#include "words/WordRandom.h"

namespace lexigrid {

const std::vector<CategoryInfo>& WordCollection::Categories() {
    static const std::vector<CategoryInfo> categories = {
        CategoryInfo(0, "LexigridMostUsed", "LexigridMostUsed.txt", u""),
        CategoryInfo(1, "LexigridLessUse", "LexigridLessUse.txt", u""),
        CategoryInfo(2, "LexigridRareUse", "LexigridRareUse.txt", u""),
        CategoryInfo(3, "ftue", "ftue.txt", u""),
    };
    return categories;
}

WordLevel WordCollection::GenerateLevel(int32_t levelNumber) {
    const int32_t L = levelNumber;
    if (L <= 0) return WordLevel(L, 3, std::nullopt, 3);
    if (L <= 2) return WordLevel(L, 0, std::nullopt, 0);
    if (L <= 9) return WordLevel(L, 1, std::nullopt, 1);

    // Any test value below 1 (the default is -1) gives the default cycles below.
    const int32_t T = WordContentHooks::RemoteInt("DifficultyTest", -1);
    const int32_t O = WordContentHooks::RemoteInt("OnlineDisabled", 2);
    // The "OnlineDisabled" value picks the hard levels' category only while a test runs; otherwise
    // it is 2.
    const int32_t c = T <= 0 ? 2 : (O == 0 || O == 1 ? O : 2);

    if (L <= 49) {
        // By default, level 12 is hard (category 2, difficulty 5), 13 takes category 1 with
        // difficulty 1, and 14 takes category 0 with difficulty 2.
        const int32_t m = T >= 1 ? T : 4;
        const int32_t r = L % m;
        if (r == 1) return WordLevel(L, 1, std::nullopt, 1);
        if (r == 0) return WordLevel(L, c, std::nullopt, 5);
        return WordLevel(L, 0, std::nullopt, 2);
    }
    // A test value of 1 would make the cycle length 0; every level is then a hard level.
    const int32_t m = T >= 1 ? std::max(1, T - 1) : 3;
    // With the default cycle of 3, level 51 is hard and 50 is not.
    const int32_t r = L % m;
    if (r == 0) return WordLevel(L, c, std::nullopt, 5);
    return WordLevel(L, 0, std::nullopt, T == 5 ? 1 : 2);
}

WordLevel WordCollection::GenerateDailyChallengeLevel() {
    return WordLevel(-1, WordRandom::Range(2) == 0 ? 1 : 2, std::nullopt, 5);
}

}  // namespace lexigrid
