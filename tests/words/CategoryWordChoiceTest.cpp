/*
 * Checks how words for a board are picked from a category list: the length cap, the longest-first
 * draws from buckets of equal length, the plain random order that a divider of 0 selects, and the
 * rule against a word that holds a chosen one. Inputs mostly come from OfLength and Concat, so a
 * result can be judged by its word lengths. WordRandom is shared state, so tests whose outcome
 * depends on the draw reseed it just before choosing. The last test follows the choice into a
 * complete board request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "words/CategoryWordChoice.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

using Words = std::vector<std::u16string>;

// Words of one length that never contain one another: a distinct letter pattern each.
Words OfLength(size_t length, int count, char16_t first) {
    Words words;
    for (int i = 0; i < count; ++i) words.push_back(std::u16string(length, char16_t(first + i)));
    return words;
}

Words Concat(std::initializer_list<Words> parts) {
    Words all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<size_t> Lengths(const Words& words) {
    std::vector<size_t> lengths;
    for (const auto& w : words) lengths.push_back(w.size());
    return lengths;
}

TEST(CategoryWordChoice, NeverChoosesWordsLongerThanTheCap) {
    const Words words = Concat({OfLength(7, 5, u'a'), OfLength(6, 3, u'k'), OfLength(3, 3, u'p')});
    // Divider 3 takes the bucket path and 0 the random path. Ten words are asked for, but the five
    // 7-letter words exceed the cap of 6, which leaves 3 + 3 = 6 on either path.
    for (int32_t divider : {3, 0}) {
        WordRandom::Seed(1);
        Words chosen = CategoryWordChoice::ChooseWords(words, 10, 6, divider);
        EXPECT_EQ(chosen.size(), 6u);  // every fitting word, then the buckets run dry
        for (const auto& w : chosen) EXPECT_LE(w.size(), 6u);
    }
}

TEST(CategoryWordChoice, DrawsPerPassFollowTheBucketGroups) {
    // Seven lengths, divider 3: group size 2, so 1, 1, 2, 2, 3, 3, 4 draws per pass, longest first.
    Words words;
    // Neighbouring lengths share letters: length 9 uses a to f and length 8 uses d to i, so some
    // shorter words lie inside longer ones. Drawing the longest first keeps them acceptable.
    for (size_t len = 9; len >= 3; --len) {
        auto part = OfLength(len, 6, char16_t(u'a' + (9 - len) * 3));
        words.insert(words.end(), part.begin(), part.end());
    }
    WordRandom::Seed(2);
    Words chosen = CategoryWordChoice::ChooseWords(words, 16, 12);
    // The request for 16 is exactly one pass, 1 + 1 + 2 + 2 + 3 + 3 + 4. A larger count would
    // start a second pass at length 9 again.
    EXPECT_EQ(Lengths(chosen), (std::vector<size_t>{9, 8, 7, 7, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 3}));

    // Two buckets with the divider 3: group size 0, one draw from each per pass.
    WordRandom::Seed(3);
    chosen = CategoryWordChoice::ChooseWords(Concat({OfLength(5, 4, u'a'), OfLength(4, 4, u'k')}), 5, 12);
    // The count is checked inside a pass too: the third pass ends after its first draw.
    EXPECT_EQ(Lengths(chosen), (std::vector<size_t>{5, 4, 5, 4, 5}));
}

TEST(CategoryWordChoice, ContainedWordRejectionRunsOneWayOnly) {
    // With buckets, longer words come first: a shorter word inside a chosen one is still accepted.
    WordRandom::Seed(4);
    Words chosen = CategoryWordChoice::ChooseWords({u"cat", u"cats"}, 5, 10);
    EXPECT_EQ(chosen, (Words{u"cats", u"cat"}));

    // In random order a word holding an already chosen word is dropped for good.
    bool sawShortFirst = false, sawLongFirst = false;
    // Many seeds are tried so that both orders of "cat" and "cats" turn up; one seed could show
    // just one of them.
    for (uint64_t seed = 0; seed < 64; ++seed) {
        WordRandom::Seed(seed);
        chosen = CategoryWordChoice::ChooseWords({u"cat", u"cats", u"dog"}, 5, 10, 0);
        auto cat = std::find(chosen.begin(), chosen.end(), u"cat");
        auto cats = std::find(chosen.begin(), chosen.end(), u"cats");
        // "cat" survives in either order, because it holds no other word of the list. "cats" is
        // present only if it was drawn before "cat", which is why its position is compared below.
        ASSERT_NE(cat, chosen.end());
        if (cats == chosen.end()) sawShortFirst = true;
        else {
            EXPECT_LT(cats, cat);
            sawLongFirst = true;
        }
    }
    EXPECT_TRUE(sawShortFirst && sawLongFirst);
}

TEST(CategoryWordChoice, DividerZeroIsAUniformChoiceUpToTheCount) {
    // The three groups use separate letters (a to d, k to n, p to s), so no word contains another
    // and no draw is rejected.
    const Words words = Concat({OfLength(3, 4, u'a'), OfLength(5, 4, u'k'), OfLength(8, 4, u'p')});
    std::set<std::u16string> ever;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        WordRandom::Seed(seed);
        Words chosen = CategoryWordChoice::ChooseWords(words, 4, 10, 0);
        ASSERT_EQ(chosen.size(), 4u);
        EXPECT_EQ(std::set<std::u16string>(chosen.begin(), chosen.end()).size(), 4u);
        ever.insert(chosen.begin(), chosen.end());
    }
    // Four of twelve words are taken per seed, so after 200 seeds a word that never appeared would
    // point to a biased choice, for example one that favours a length.
    EXPECT_EQ(ever.size(), words.size());
}

TEST(CategoryWordChoice, EdgeCountsAndTheBoardRequest) {
    EXPECT_TRUE(CategoryWordChoice::ChooseWords({}, 5, 10).empty());
    EXPECT_TRUE(CategoryWordChoice::ChooseWords({u"abc"}, 0, 10).empty());
    EXPECT_TRUE(CategoryWordChoice::ChooseWords({u"abcdef"}, 3, 5).empty());

    DifficultyInfo difficulty;
    difficulty.boardRowSize = 7;
    difficulty.boardColumnSize = 8;
    difficulty.maxWords = 3;
    difficulty.maxWordLength = 5;
    // Six 4-letter candidates fit the cap of 5, so it is maxWords that cuts the list to 3. Board
    // size, filter words and fill letters must arrive unchanged.
    auto config = CategoryWordChoice::CreateConfig(OfLength(4, 6, u'a'), difficulty, {u"bad"}, u"xyz");
    EXPECT_EQ(config->rowSize, 7);
    EXPECT_EQ(config->columnSize, 8);
    EXPECT_EQ(config->words.size(), 3u);
    EXPECT_EQ(config->filterWords, (Words{u"bad"}));
    EXPECT_EQ(config->randomCharacters, u"xyz");
    EXPECT_FALSE(config->themeName.has_value());
    EXPECT_EQ(config->algoTimeoutInMilliseconds, 2000);
}

}  // namespace
}  // namespace lexigrid
