/*
 * Covers themed word groups: their identity, the parsing of their text format, and the choice of a
 * group for a level. The groups and the record of played ones are static state of
 * WordCollectionThemed, so the ThemedLevels fixture resets them around each of its tests. The
 * tests that pick a group by its fit parse a small text, install it under a list name, seed
 * WordRandom and then generate levels. The last test loads the real groups instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "words/ThemedWordGroupItem.h"
#include "words/WordCollectionThemed.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

using Words = std::vector<std::u16string>;

TEST(ThemedWordGroupItem, EqualityIsByThemeAndListIdentity) {
    auto list = std::make_shared<const Words>(Words{u"a"});
    // Here a and b share one list object, while c builds its own from equal words.
    ThemedWordGroupItem a(u"T", list), b(u"T", list), c(u"T", Words{u"a"}), d(u"U", list);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);  // same words, another list
    EXPECT_FALSE(a == d);
    EXPECT_EQ(ThemedWordGroupItemHash{}(a), ThemedWordGroupItemHash{}(b));
    std::unordered_set<ThemedWordGroupItem, ThemedWordGroupItemHash> set{a, c};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(b));
}

TEST(WordCollectionThemed, ParsesGroupedLines) {
    // The input packs several edge cases together: an empty word between commas is dropped, the
    // carriage return does not end up in the theme, a blank line yields no item, a third field is
    // ignored, and a line without a bar gets an empty theme.
    auto items = WordCollectionThemed::Parse("cat,dog,,cow|Farm\r\n\n ant , bee|Bugs|x\nlonely\n");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].words(), (Words{u"cat", u"dog", u"cow"}));
    EXPECT_EQ(items[0].themeName, u"Farm");
    EXPECT_EQ(items[1].words(), (Words{u" ant ", u" bee"}));  // no trimming in this format
    EXPECT_EQ(items[1].themeName, u"Bugs");
    EXPECT_EQ(items[2].words(), (Words{u"lonely"}));
    EXPECT_EQ(items[2].themeName, u"");
}

class ThemedLevels : public ::testing::Test {
protected:
    // The rows are indexed by difficulty, 0 to 5. Only the limits for 1 and 5 are set, as those
    // are the difficulties the tests below end at.
    std::vector<DifficultyInfo> rows = std::vector<DifficultyInfo>(6);
    void SetUp() override {
        rows[1].maxWordLength = 5;
        rows[5].maxWordLength = 9;
        WordCollectionThemed::ClearPlayedLevels();
    }
    void TearDown() override {
        WordCollectionThemed::SetGroupedWordsLevels({});
        WordCollectionThemed::ClearPlayedLevels();
    }
};

TEST_F(ThemedLevels, FirstLevelAndFittingGroups) {
    GroupedWordLevel first = WordCollectionThemed::GenerateLevel(0, rows);
    EXPECT_EQ(first.difficulty, 3);
    EXPECT_TRUE(first.words.empty());

    WordCollectionThemed::SetGroupedWordsLevels(
        {{"GroupedLevelMostUsed", WordCollectionThemed::Parse("abcd,ef|Short\nabcde,xy|Five\nabcdefgh|Long\n")}});
    WordRandom::Seed(8);
    GroupedWordLevel level = WordCollectionThemed::GenerateLevel(3, rows);
    EXPECT_EQ(level.difficulty, 1);
    EXPECT_EQ(level.category, 1);
    // Skipped
    EXPECT_EQ(level.themeName, u"Short");  // the only group strictly shorter than 5
    EXPECT_EQ(level.words, (Words{u"abcd", u"ef"}));
}

TEST_F(ThemedLevels, PlayedGroupsAreNotRepeatedAndNoFitEndsAtTheHardest) {
    WordCollectionThemed::SetGroupedWordsLevels(
        {{"GroupedLevelMostUsed", WordCollectionThemed::Parse("abc|A\nabd|B\nabcdefghijk|Huge\n")}});
    WordRandom::Seed(2);
    // Both levels have difficulty 1 with limit 5, so only A and B fit. Comparing sets leaves the
    // order of the two draws open.
    std::set<std::u16string> themes{WordCollectionThemed::GenerateLevel(4, rows).themeName,
                                    WordCollectionThemed::GenerateLevel(5, rows).themeName};
    EXPECT_EQ(themes, (std::set<std::u16string>{u"A", u"B"}));

    int errors = 0;
    int id = engine::Debug::AddListener(
        [&](engine::LogType type, const std::string&) { errors += type == engine::LogType::Error; });
    engine::Debug::SetEcho(false);
    // A and B are now played, and the 11 letters of Huge exceed even the limit of 9 at difficulty
    // 5. The search therefore ends at 5, logs one error for each draw there, and still returns a
    // group with a theme.
    GroupedWordLevel level = WordCollectionThemed::GenerateLevel(6, rows);  // nothing left fits
    engine::Debug::SetEcho(true);
    // The listener holds a reference to the local counter, so it must be removed before the test
    // returns.
    engine::Debug::RemoveListener(id);
    EXPECT_EQ(level.difficulty, 5);
    EXPECT_EQ(errors, WordCollectionThemed::kDrawsAtHardest);
    EXPECT_FALSE(level.themeName.empty());
}

TEST_F(ThemedLevels, LoadsTheShippedGroups) {
    // Loading has to be complete before the groups are read on the next line.
    WordCollectionThemed::InitGroupedLevels().Complete();
    auto levels = WordCollectionThemed::GroupedWordsLevels();
    ASSERT_TRUE(levels->count("GroupedLevelMostUsed"));
    ASSERT_TRUE(levels->count("ftue"));
    EXPECT_GT(levels->at("GroupedLevelMostUsed").size(), 100u);
    for (const auto& item : levels->at("GroupedLevelMostUsed")) {
        EXPECT_FALSE(item.themeName.empty());
        EXPECT_GE(item.words().size(), 6u);
    }
}

}  // namespace
}  // namespace lexigrid
