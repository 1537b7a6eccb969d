/*
 * Checks which difficulty and word category WordCollection gives a level number, and how two
 * remote values shift that choice. Tables of expected rows go through one helper. The remote
 * reader is global, so tests that need values install them through a scoped object.
 */
#include <gtest/gtest.h>

#include "words/WordCollection.h"
#include "words/WordContentHooks.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

// Installs a remote reader for its own scope and clears it on leaving, so the values do not leak
// into the next test. Other keys get the caller's default.
struct RemoteValues {
    explicit RemoteValues(int32_t difficultyTest, int32_t onlineDisabled = 2) {
        WordContentHooks::SetRemoteIntReader([=](const std::string& key, int32_t defaultValue) {
            return key == "DifficultyTest" ? difficultyTest : key == "OnlineDisabled" ? onlineDisabled : defaultValue;
        });
    }
    ~RemoteValues() { WordContentHooks::SetRemoteIntReader(nullptr); }
};

struct Row {
    int32_t level, difficulty, category;
};

void ExpectSchedule(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        WordLevel level = WordCollection::GenerateLevel(row.level);
        EXPECT_EQ(level.difficulty, row.difficulty) << "level " << row.level;
        EXPECT_EQ(level.category, row.category) << "level " << row.level;
        EXPECT_EQ(level.levelNumber, row.level);
        EXPECT_FALSE(level.words.has_value());
    }
}

TEST(WordCollection, CategoriesTable) {
    const auto& c = WordCollection::Categories();
    ASSERT_EQ(c.size(), 4u);
    const char* names[] = {"LexigridMostUsed", "LexigridLessUse", "LexigridRareUse", "ftue"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].categoryNumber, i);
        EXPECT_EQ(c[i].categoryName, names[i]);
        EXPECT_EQ(c[i].wordsFileName, std::string(names[i]) + ".txt");
        EXPECT_TRUE(c[i].words.empty());
    }
}

TEST(WordCollection, DefaultScheduleWithoutManager) {
    // Levels below 1 use category 3, the ftue entry. In the rows from 10 to 49 the remainder by 4
    // decides: 12 and 16 leave 0 and are hard, 13 and 49 leave 1. From 50 the hard rows are
    // multiples of 3.
    ExpectSchedule({{-3, 3, 3},
                    {0, 3, 3},
                    {1, 0, 0},
                    {2, 0, 0},
                    {3, 1, 1},
                    {9, 1, 1},
                    {10, 2, 0},
                    {11, 2, 0},
                    {12, 5, 2},
                    {13, 1, 1},
                    {16, 5, 2},
                    {49, 1, 1},
                    {50, 2, 0},
                    {51, 5, 2},
                    {52, 2, 0},
                    {54, 5, 2}});
}

TEST(WordCollection, InitialRemoteValuesGiveTheDefaultSchedule) {
    RemoteValues remote(-1, 2);
    ExpectSchedule({{0, 3, 3}, {10, 2, 0}, {12, 5, 2}, {13, 1, 1}, {50, 2, 0}, {51, 5, 2}});
}

TEST(WordCollection, DifficultyTestFive) {
    RemoteValues remote(5);
    // 10-49 cycle by L mod 5; from 50 every fourth level is hard and the others difficulty 1.
    ExpectSchedule({{10, 5, 2},
                    {11, 1, 1},
                    {12, 2, 0},
                    {13, 2, 0},
                    {14, 2, 0},
                    {15, 5, 2},
                    {45, 5, 2},
                    {48, 2, 0},
                    {50, 1, 0},
                    {51, 1, 0},
                    {52, 5, 2},
                    {56, 5, 2},
                    {57, 1, 0}});
}

TEST(WordCollection, OnlineDisabledPicksTheHardCategory) {
    // The hard rows take the OnlineDisabled value as their category: 1 here, then 0.
    RemoteValues remote(4, 1);
    ExpectSchedule({{12, 5, 1}, {51, 5, 1}});
    RemoteValues zero(4, 0);
    ExpectSchedule({{12, 5, 0}, {51, 5, 0}});
}

TEST(WordCollection, DifficultyTestOneDoesNotDivideByZero) {
    RemoteValues remote(1);
    // From 50 on, the tables above fit a hard level every DifficultyTest - 1 levels (5 gives 52
    // and 56, 4 gives 51); for 1 that period would be zero.
    ExpectSchedule({{10, 5, 2}, {11, 5, 2}, {50, 5, 2}, {77, 5, 2}});
}

TEST(WordCollection, DailyChallengeIsHardOverTheMiddleCategories) {
    // A fixed seed makes the 200 draws repeatable, so seeing both categories does not depend on
    // the run.
    WordRandom::Seed(7);
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        WordLevel level = WordCollection::GenerateDailyChallengeLevel();
        EXPECT_EQ(level.levelNumber, -1);
        EXPECT_EQ(level.difficulty, 5);
        // Has to end the test on failure, because category indexes the three entries of seen.
        ASSERT_TRUE(level.category == 1 || level.category == 2);
        seen[level.category] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]);
}

}  // namespace
}  // namespace lexigrid
