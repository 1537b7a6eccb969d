/*
 * Checks the shipped word lists, themes and settings against the rules the board generators depend
 * on, then builds real levels from them. The suite loads the content once, and its tests share the
 * data, the filter matcher and the result of loading, which they assert before using anything. The
 * cheaper tests look at lengths, letters and filter words; the longer one carries levels through
 * both generators and demands full boards. Played themes and WordRandom are process-wide, so they
 * are reset where the choice of levels must not depend on earlier tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/NewBoardCreatorHelper.h"
#include "puzzle/Random.h"
#include "words/FilterWordMatcher.h"
#include "words/LevelBuilder.h"
#include "words/TextResource.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

// The content as the game ships it, loaded once for the whole suite.
class ShippedContent : public ::testing::Test {
protected:
    // The result of loading is stored, and each test asserts it first. The matcher is built last
    // because it takes the filter words that loading has just filled in.
    static void SetUpTestSuite() {
        data = new LexigridData();
        loaded = LevelBuilder::LoadGameData(*data);
        filter = new FilterWordMatcher(data->filterWords);
    }
    static void TearDownTestSuite() {
        delete filter;
        delete data;
        // The groups live in static storage and would outlast the suite, so they are emptied for
        // the tests that run after it.
        WordCollectionBigGroups::SetBigGroups({});
        WordCollectionThemed::SetGroupedWordsLevels({});
    }
    static int32_t LargestWordLength() {
        int32_t longest = 0;
        for (const auto& d : data->difficultyInfos) longest = std::max(longest, d.maxWordLength);
        return longest;
    }
    // Counts line feeds, not words: "cat\ndog\n" gives 2, but without the last line feed it would
    // give 1. A list must therefore end in a line feed to match its parsed size. A resource that
    // cannot be loaded counts as 0.
    static size_t LineCount(const std::string& resource) {
        auto text = TextResource::Load(resource);
        return text ? static_cast<size_t>(std::count(text->begin(), text->end(), '\n')) : 0;
    }
    static inline LexigridData* data = nullptr;
    static inline FilterWordMatcher* filter = nullptr;
    static inline bool loaded = false;
};

TEST_F(ShippedContent, EveryListParsesWhole) {
    ASSERT_TRUE(loaded);
    for (const auto& category : WordCollection::Categories()) {
        const auto& words = data->allCategoryWords.at(category.categoryName);
        // Nothing of a shipped list is dropped at load: no repeats, blanks, filter words or overlong words.
        EXPECT_EQ(words.size(), LineCount("WordLevels/" + category.categoryName)) << category.categoryName;
        EXPECT_GE(words.size(), category.categoryName == "ftue" ? 50u : 3000u) << category.categoryName;
        for (const auto& w : words) ASSERT_GE(w.size(), 3u) << engine::Utf16ToUtf8(w);
    }
    const auto groups = WordCollectionBigGroups::BigGroups();
    // A theme listed on two lines would be merged into one group, so equal counts also show that
    // theme names are unique.
    EXPECT_EQ(groups->size(), LineCount("Level/BigGroups"));
    EXPECT_GE(groups->size(), 150u);
    const auto grouped = WordCollectionThemed::GroupedWordsLevels();
    // The parsed group count must equal the line count here as well, so no line of the grouped
    // list is lost.
    EXPECT_EQ(grouped->at("GroupedLevelMostUsed").size(), LineCount("WordLevels/GroupedLevelMostUsed"));
    // Each ready-made group fits the themed variant's rows 1 or 5 without falling back.
    for (const auto& item : grouped->at("GroupedLevelMostUsed")) {
        size_t longest = 0;
        for (const auto& w : item.words()) longest = std::max(longest, w.size());
        // The comparison is strict. If row 1 allowed 6 letters, a group whose longest word has 5
        // would use row 1, while one with 6 would go to row 5, where it must again stay below the
        // limit.
        const auto& row = longest < static_cast<size_t>(data->difficultyInfos[1].maxWordLength)
                              ? data->difficultyInfos[1]
                              : data->difficultyInfos[5];
        EXPECT_LT(longest, static_cast<size_t>(row.maxWordLength)) << engine::Utf16ToUtf8(item.themeName);
        EXPECT_LE(item.words().size(), static_cast<size_t>(row.maxWords)) << engine::Utf16ToUtf8(item.themeName);
    }
}

// In either reading: the classic creator keeps filter words unreadable in any direction, so a word
// holding one backwards ("substitute") could never be placed and its board would stall.
TEST_F(ShippedContent, NoShippedWordHoldsAFilterWordInEitherReading) {
    ASSERT_TRUE(loaded);
    auto check = [](const std::u16string& w, const std::string& where) {
        EXPECT_FALSE(filter->ContainsAny(w)) << engine::Utf16ToUtf8(w) << " in " << where;
        const std::u16string backwards(w.rbegin(), w.rend());
        EXPECT_FALSE(filter->ContainsAny(backwards)) << engine::Utf16ToUtf8(w) << " (backwards) in " << where;
    };
    for (const auto& category : WordCollection::Categories()) {
        // Reads the raw lines again instead of the loaded lists. Loading has already removed words
        // that hold a filter word, so checking the loaded lists would hide exactly the entries
        // this test looks for.
        std::istringstream lines(*TextResource::Load("WordLevels/" + category.categoryName));
        for (std::string line; std::getline(lines, line);) check(engine::Utf8ToUtf16(line), category.categoryName);
    }
    for (const auto& [theme, words] : *WordCollectionBigGroups::BigGroups())
        for (const auto& w : words) check(w, engine::Utf16ToUtf8(theme));
    for (const auto& [name, items] : *WordCollectionThemed::GroupedWordsLevels())
        for (const auto& item : items)
            for (const auto& w : item.words()) check(w, name);
}

TEST_F(ShippedContent, EveryThemeHasTenWordsThatFitTheLargestDifficulty) {
    ASSERT_TRUE(loaded);
    const auto longest = static_cast<size_t>(LargestWordLength());
    for (const auto& [theme, words] : *WordCollectionBigGroups::BigGroups()) {
        EXPECT_FALSE(theme.empty());
        // Words longer than the largest limit may stay in a theme; they just do not count towards
        // its ten.
        const auto fitting =
            std::count_if(words.begin(), words.end(), [&](const auto& w) { return w.size() <= longest; });
        EXPECT_GE(fitting, 10) << engine::Utf16ToUtf8(theme);
        for (const auto& w : words)
            EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; }))
                << engine::Utf16ToUtf8(w);
    }
}

// Every word of the request is on the board, which the board invariant says is spelled out.
void ExpectAllPlaced(const BoardConfig& config, const std::shared_ptr<Board>& board, const std::string& what) {
    // A failed assertion leaves this helper but not the calling test, so the loop over levels goes
    // on and reports later failures too.
    ASSERT_TRUE(board) << what;
    std::string missing;
    // The names of absent words are collected just for the failure message; the size comparison
    // below is the actual check.
    for (const auto& w : config.words)
        if (std::find(board->usedWords.begin(), board->usedWords.end(), w) == board->usedWords.end())
            missing += " " + engine::Utf16ToUtf8(w);
    std::string all;
    for (const auto& w : config.words) all += " " + engine::Utf16ToUtf8(w);
    EXPECT_EQ(board->usedWords.size(), config.words.size()) << what << " missing:" << missing << " of" << all;
    EXPECT_EQ(board->wordPlacements.size(), board->usedWords.size()) << what;
    // A blank left in the grid would mean the fill letters were not applied after the words were
    // placed.
    for (const auto& row : board->boardCharacters)
        for (char16_t c : row) ASSERT_NE(c, BlankChar) << what;
}

TEST_F(ShippedContent, LevelsAndTheDailyChallengeGetFullBoards) {
    ASSERT_TRUE(loaded);
    WordRandom::Seed(2024);
    // The history of played themes steers which theme comes next. Clearing it along with the fixed
    // seed makes the sequence of levels repeatable.
    WordCollectionBigGroups::ClearPlayedThemes();
    for (int32_t L = -1; L <= 200; ++L) {
        // -1 stands for the daily challenge.
        auto level = L < 0 ? LevelBuilder::BuildDailyChallengeLevel(*data) : LevelBuilder::BuildLevel(L, *data);
        const std::string what = L < 0 ? "daily challenge" : "level " + std::to_string(L);
        ASSERT_TRUE(level) << what;
        const DifficultyInfo& row = data->difficultyInfos[level->difficulty];
        EXPECT_EQ(static_cast<int32_t>(level->config->words.size()), row.maxWords) << what;
        // From level 1 on, the words must come from the themed groups. Level 0 and the daily
        // challenge must come from somewhere else.
        EXPECT_EQ(level->source == "BigGroups", L >= 1) << what;

        // The default generator within its attempt budget (attempts, not the clock, so the result
        // does not depend on the machine's speed).
        BoardConfig classic = *level->config;
        // Each level has its own generator seed, from 6 for the daily challenge to 207 for level
        // 200, so a level's board does not depend on how many numbers earlier boards used.
        Random random(static_cast<uint64_t>(L + 7));
        ExpectAllPlaced(classic, BoardCreator::GenerateBoard(classic, random, AttemptBudget::Attempts(200)),
                        what + " (classic)");
        // The line-scan generator gives up after its 200 attempts now and then on a grid of long
        // words; a second or third board of the same words must succeed.
        std::shared_ptr<Board> lineScan;
        // A board that lacks some words counts as a failed try, just like no board at all. The
        // loop ends at the first full board, and after three tries the last result is judged
        // below.
        for (uint64_t seed = 0; seed < 3 && !(lineScan && lineScan->usedWords.size() == level->config->words.size());
             ++seed) {
            // Steps of 31 keep the three tries of one level apart from those of its neighbours:
            // level 2 uses 62 to 64 and level 3 uses 93 to 95. For -1 the unsigned conversion
            // wraps, which is well defined.
            Random lineRandom(static_cast<uint64_t>(L) * 31 + seed);
            lineScan = NewBoardCreatorHelper::GenerateBoard(
                *level->config, true, 0.25f, lineRandom, AttemptBudget::Attempts(NewBoardCreatorHelper::kMaxAttempts));
        }
        ExpectAllPlaced(*level->config, lineScan, what + " (line scan)");
    }
}

}  // namespace
}  // namespace lexigrid

namespace lexigrid {
namespace {

TEST_F(ShippedContent, CategoryLevelsByNameAndDifficulty) {
    ASSERT_TRUE(loaded);
    // A difficulty can be given by row number or by name, and both forms lead to row 5 here.
    // Numbers past the last row, too large to hold or negative must give no result, not a clamped
    // row.
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, "5"), 5);
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, "expert"), 5);
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, "6"), std::nullopt);
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, "99999999999"), std::nullopt);
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, "-1"), std::nullopt);
    EXPECT_EQ(LevelBuilder::FindDifficulty(*data, ""), std::nullopt);

    engine::Debug::SetEcho(false);
    // An unknown category and a row far out of range both have to yield no level. The echo is
    // switched off for these two expected failures and back on right after.
    EXPECT_FALSE(LevelBuilder::BuildCategoryLevel("NoSuchCategory", 0, *data));
    EXPECT_FALSE(LevelBuilder::BuildCategoryLevel("ftue", 17, *data));
    engine::Debug::SetEcho(true);
    auto level = LevelBuilder::BuildCategoryLevel("LexigridRareUse", 4, *data);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->source, "LexigridRareUse");
    EXPECT_EQ(static_cast<int32_t>(level->config->words.size()), data->difficultyInfos[4].maxWords);
    // A level from a plain category carries no theme, unlike the one from BuildLevel below, whose
    // title must be the same in the level and in its board request.
    EXPECT_FALSE(level->config->themeName.has_value());

    WordCollectionBigGroups::ClearPlayedThemes();
    auto themed = LevelBuilder::BuildLevel(20, *data);
    ASSERT_TRUE(themed);
    EXPECT_FALSE(themed->themeName.empty());
    EXPECT_EQ(themed->config->themeName, themed->themeName);
}

}  // namespace
}  // namespace lexigrid
