/*
 * Checks the themed word groups: parsing their text, sampling words across length buckets,
 * choosing a theme that was not played lately, and loading the text from a data package or the
 * built-in resource. GenerateLevel works on the groups stored by SetBigGroups and on a queue of
 * recent themes, both static. Tests that store groups therefore clear them again, and the level
 * fixture also clears the queue before and after each test. Random draws are seeded where a test
 * is meant to follow one repeatable sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/TextEncoding.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordContentHooks.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

using Words = std::vector<std::u16string>;

std::u16string U(const char* s) { return engine::Utf8ToUtf16(s); }

Words Bucket(const char* prefix, int count) {
    Words words;
    // Gives words one letter longer than the prefix that differ in their last letter: "bbb" with 4
    // gives "bbba" to "bbbd". Counts up to 26 stay within a to z.
    for (int i = 0; i < count; ++i) words.push_back(U(prefix) + std::u16string(1, char16_t(u'a' + i)));
    return words;
}

TEST(WordCollectionBigGroups, ParsesLinesWithBlanksAndCarriageReturns) {
    WordCollectionBigGroups::Groups groups;
    // Covers several rules in one text: the blank line makes no group, a line without a bar makes
    // a group without words, and what follows a second bar is ignored.
    WordCollectionBigGroups::Parse(
        "  Sea  Life \t|  crab , sea horse,,  eel  ,\r\n"
        "\n"
        "NoWords\r\n"
        "Odd| , ,ant|ignored\n"
        "Birds|owl,wren\n"
        "Sea  Life|whale\n",
        groups);
    ASSERT_EQ(groups.size(), 4u);
    // Blanks around a title are trimmed, but the double blank inside it is kept. That is why the
    // last line finds this same group.
    EXPECT_EQ(groups[0].first, u"Sea  Life");
    EXPECT_EQ(groups[0].second, (Words{u"whale"}));  // a later line replaces the list, in place
    EXPECT_EQ(groups[1].first, u"NoWords");
    EXPECT_TRUE(groups[1].second.empty());
    EXPECT_EQ(groups[2].second, (Words{u"ant"}));  // blank-only entries leave no empty word
    EXPECT_EQ(groups[3].second, (Words{u"owl", u"wren"}));

    WordCollectionBigGroups::Groups first;
    WordCollectionBigGroups::Parse(" Sea Life |crab, sea horse ,eel\r", first);
    EXPECT_EQ(first[0].first, u"Sea Life");
    // Inside a word blanks are removed, not kept as in titles, so "sea horse" becomes "seahorse".
    // The final line needs no line feed, and its carriage return does not stick to "eel".
    EXPECT_EQ(first[0].second, (Words{u"crab", u"seahorse", u"eel"}));
}

TEST(WordCollectionBigGroups, SampleEqualFewerAndMoreThanBuckets) {
    WordRandom::Seed(11);
    const std::vector<Words> buckets = {Bucket("aa", 4), Bucket("bbb", 4), Bucket("cccc", 4)};
    auto inBucket = [&](const std::u16string& w, size_t b) {
        return std::find(buckets[b].begin(), buckets[b].end(), w) != buckets[b].end();
    };

    Words equal = WordCollectionBigGroups::Sample(buckets, 3);
    ASSERT_EQ(equal.size(), 3u);
    for (size_t b = 0; b < 3; ++b) EXPECT_TRUE(inBucket(equal[b], b));  // one per bucket, in order

    for (int round = 0; round < 20; ++round) {
        Words fewer = WordCollectionBigGroups::Sample(buckets, 2);
        ASSERT_EQ(fewer.size(), 2u);
        // The buckets hold words of 3, 4 and 5 letters, so different lengths prove different
        // buckets.
        EXPECT_NE(fewer[0].size(), fewer[1].size());  // two different buckets
    }

    Words more = WordCollectionBigGroups::Sample(buckets, 9);
    EXPECT_EQ(more.size(), 9u);
    // Nine words from three buckets of four need repeated visits to the same bucket, and these
    // must not return a word twice.
    EXPECT_EQ(std::set<std::u16string>(more.begin(), more.end()).size(), 9u);
}

TEST(WordCollectionBigGroups, SampleEmptiesSmallBucketsWithoutStalling) {
    WordRandom::Seed(3);
    // Eight words are more than two per bucket, so the bucket of two runs out. The two small
    // buckets give at most 5, and at least 3 must come from the large one.
    const std::vector<Words> buckets = {Bucket("xx", 2), Bucket("yyy", 3), Bucket("zzzz", 10)};
    for (int round = 0; round < 50; ++round) {
        Words sample = WordCollectionBigGroups::Sample(buckets, 8);
        ASSERT_EQ(sample.size(), 8u);
        EXPECT_EQ(std::set<std::u16string>(sample.begin(), sample.end()).size(), 8u);
    }
    // Asking for all 15 takes every word.
    EXPECT_EQ(WordCollectionBigGroups::Sample(buckets, 15).size(), 15u);
}

TEST(WordCollectionBigGroups, SampleStopsWhenTooFewDistinctWords) {
    // A theme that lists a word twice has fewer distinct words than its count.
    const std::vector<Words> buckets = {{u"cat", u"cat", u"dog"}, {u"mouse"}};
    Words sample = WordCollectionBigGroups::Sample(buckets, 4);
    EXPECT_EQ(std::set<std::u16string>(sample.begin(), sample.end()).size(), sample.size());
    EXPECT_EQ(sample.size(), 3u);
    EXPECT_TRUE(WordCollectionBigGroups::Sample({{}, {}}, 3).empty());
    EXPECT_TRUE(WordCollectionBigGroups::Sample(buckets, 0).empty());
}

class BigGroupsLevels : public ::testing::Test {
protected:
    void SetUp() override {
        WordCollectionBigGroups::ClearPlayedThemes();
        WordCollectionBigGroups::Groups groups;
        // Twelve equal themes leave three to choose from when nine are held back. Their words have
        // 2, 3, 4, 4, 5 and 8 letters, so a length cap changes how many of the six are usable.
        for (int t = 0; t < 12; ++t)
            groups.emplace_back(U(("Theme" + std::to_string(t)).c_str()),
                                Words{u"ab", u"abc", u"abcd", u"bcde", u"cdefg", u"defghijk"});
        groups.emplace_back(u"Tiny", Words{u"zz"});
        WordCollectionBigGroups::SetBigGroups(std::move(groups));
    }
    void TearDown() override {
        WordCollectionBigGroups::SetBigGroups({});
        WordCollectionBigGroups::ClearPlayedThemes();
    }
};

TEST_F(BigGroupsLevels, SampleRespectsLengthAndCount) {
    WordRandom::Seed(5);
    for (int i = 0; i < 30; ++i) {
        // Five of a theme's six words have at most 5 letters, enough for the 4 requested. "Tiny"
        // has a single word and must be passed over.
        ThemedWordGroupItem item = WordCollectionBigGroups::GenerateLevel(4, 5);
        EXPECT_NE(item.themeName, u"Tiny");  // never enough words
        ASSERT_EQ(item.words().size(), 4u);
        for (const auto& w : item.words()) EXPECT_LE(w.size(), 5u);
    }
}

TEST_F(BigGroupsLevels, RecentThemesAreHeldBackForNineLevels) {
    WordRandom::Seed(9);
    std::vector<std::u16string> themes;
    for (int i = 0; i < 60; ++i) themes.push_back(WordCollectionBigGroups::GenerateLevel(3, 8).themeName);
    // Compares each level with the nine after it: level 0 with levels 1 to 9. Level 10 may repeat
    // its theme.
    for (size_t i = 0; i < themes.size(); ++i)
        for (size_t j = i + 1; j < themes.size() && j < i + 10; ++j)
            EXPECT_NE(themes[i], themes[j]) << "levels " << i << " and " << j;
    // The history is cut to nine entries and does not grow with the 60 levels played.
    EXPECT_EQ(WordCollectionBigGroups::PlayedThemes().size(), 9u);
}

TEST_F(BigGroupsLevels, AfterNineLevelsTheFirstThemeMayComeBack) {
    WordCollectionBigGroups::Groups groups;
    for (int t = 0; t < 10; ++t)
        groups.emplace_back(U(("T" + std::to_string(t)).c_str()), Words{u"abc", u"abcd", u"abcde"});
    // Takes the place of the fixture's twelve themes. With just ten, the choice at the end is
    // forced and the result does not depend on the seed.
    WordCollectionBigGroups::SetBigGroups(std::move(groups));
    WordRandom::Seed(1);
    std::vector<std::u16string> themes;
    for (int i = 0; i < 11; ++i) themes.push_back(WordCollectionBigGroups::GenerateLevel(3, 8).themeName);
    // Ten themes, nine held back: the tenth level takes the last unused one, and once the queue
    // has let the first go, the eleventh level must take it again.
    EXPECT_EQ(std::set<std::u16string>(themes.begin(), themes.begin() + 10).size(), 10u);
    EXPECT_EQ(themes[10], themes[0]);
}

TEST_F(BigGroupsLevels, NoFittingThemeUsesTheLastDrawn) {
    // With a cap of 3 letters a theme offers at most "ab" and "abc", far from the 50 words
    // requested. The call must still end and return a named theme with the few words that fit.
    ThemedWordGroupItem item = WordCollectionBigGroups::GenerateLevel(50, 3);
    EXPECT_FALSE(item.themeName.empty());
    EXPECT_LE(item.words().size(), 2u);
}

TEST(WordCollectionBigGroupsLoading, DataPackageFirstThenResource) {
    WordContentHooks::SetDataPackageLookup([](const std::string& name) -> std::optional<std::string> {
        if (name == "BigGroups") return std::string("Package|one,two\n");
        return std::nullopt;
    });
    // The package text comes back as it is, since LoadLevels does not parse it.
    EXPECT_EQ(WordCollectionBigGroups::LoadLevels(), std::optional<std::string>("Package|one,two\n"));
    WordContentHooks::SetDataPackageLookup([](const std::string&) { return std::optional<std::string>(""); });
    auto fallback = WordCollectionBigGroups::LoadLevels();
    // The lookup is removed between the two loads, so the comparison below sets the earlier result
    // against what loads without any package.
    WordContentHooks::SetDataPackageLookup(nullptr);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback, WordCollectionBigGroups::LoadLevels());

    WordCollectionBigGroups::SetBigGroups({});
    std::vector<engine::JobHandle> waited;
    WordContentHooks::SetJobWaiter([&](const engine::JobHandle& job) { waited.push_back(job); });
    // The job is handed to the waiter and returned as well, so the caller can complete it without
    // reaching into the wait list.
    engine::JobHandle job = WordCollectionBigGroups::InitGroupedLevels();
    WordContentHooks::SetJobWaiter(nullptr);
    ASSERT_EQ(waited.size(), 1u);
    job.Complete();
    EXPECT_GE(WordCollectionBigGroups::BigGroups()->size(), 150u);
    WordCollectionBigGroups::SetBigGroups({});
}

TEST(WordCollectionBigGroupsLoading, ReloadReplacesOnlyTheThemesItReads) {
    WordCollectionBigGroups::SetBigGroups({{u"A", {u"one"}}, {u"B", {u"two"}}});
    WordContentHooks::SetDataPackageLookup(
        [](const std::string&) { return std::optional<std::string>("B|x,y\nC|z\n"); });
    // The lookup stays set until the job has finished, so the load sees the package text whether
    // it asks for it at once or from within the job.
    WordCollectionBigGroups::InitGroupedLevels().Complete();
    WordContentHooks::SetDataPackageLookup(nullptr);
    const auto groups = WordCollectionBigGroups::BigGroups();
    ASSERT_EQ(groups->size(), 3u);
    // "A" is not in the package and keeps its words, "B" gets the new list at its old position,
    // and "C" is added at the end.
    EXPECT_EQ((*groups)[0], (std::pair<std::u16string, Words>{u"A", {u"one"}}));
    EXPECT_EQ((*groups)[1], (std::pair<std::u16string, Words>{u"B", {u"x", u"y"}}));
    EXPECT_EQ((*groups)[2], (std::pair<std::u16string, Words>{u"C", {u"z"}}));
    WordCollectionBigGroups::SetBigGroups({});
}

}  // namespace
}  // namespace lexigrid
