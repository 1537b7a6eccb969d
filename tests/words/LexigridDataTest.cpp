/*
 * Checks the word data from raw text up to a loaded scene component. The parsing tests feed small
 * strings to the category parser and compare the filter matcher with a plain substring search. The
 * data file tests load the shipped values and then broken files, which must leave earlier values
 * alone. The start-up tests run the loading jobs, and have to complete them before looking at
 * results. Jobs, content hooks and the ready-made groups are shared by the whole program, so tests
 * that touch them finish or reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "words/FilterWordMatcher.h"
#include "words/LexigridData.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordContentHooks.h"

namespace lexigrid {
namespace {

using Words = std::vector<std::u16string>;

// Shorthand for the parser under test; by default words are separated by line feeds, may have up
// to 10 characters and meet no filter.
Words Parse(std::string_view text, int32_t longest = 10, const Words& filter = {}, char separator = '\n') {
    return LexigridData::ParseCategoryWords(text, separator, FilterWordMatcher(filter), longest);
}

TEST(LexigridDataParsing, CategoryLoaderRules) {
    EXPECT_EQ(Parse("cat\ndog\n"), (Words{u"cat", u"dog"}));                  // trailing line feed
    EXPECT_EQ(Parse("\r\rcat\r\r\n\r\n\n dog\nhot dog\n"), (Words{u"cat"}));  // CRs trimmed; spaces drop
    EXPECT_EQ(Parse("cat\ncat\r\nCat\n"), (Words{u"cat", u"Cat"}));           // repeats listed once, exact case
    // The limit is inclusive: "elevenchars" has 11 characters and is dropped, "tenletters" has
    // exactly 10 and stays.
    EXPECT_EQ(Parse("elevenchars\ntenletters\n"), (Words{u"tenletters"}));    // longer than the longest row
    // The empty entry between the two bars gives no word, and the second "a" is a repeat.
    EXPECT_EQ(Parse("a|b||a|cd", 10, {}, '|'), (Words{u"a", u"b", u"cd"}));   // inline lists
    EXPECT_TRUE(Parse("").empty());
    // With a longest length of 0 no word can fit, so the list is empty rather than unlimited.
    EXPECT_TRUE(Parse("word", 0).empty());
}

TEST(LexigridDataParsing, ALongListOfShortWordsKeepsEachWordOnceInOrder) {
    // Short words give more words than the text's size suggests: the seen-set grows while parsing.
    std::string text;
    // Holds 26 single letters and 676 pairs, 702 words, in order of first appearance: a, aa, ab
    // and so on to az, then b.
    Words expected;
    for (char a = 'a'; a <= 'z'; ++a) {
        text += std::string(1, a) + "|";
        expected.push_back(std::u16string(1, static_cast<char16_t>(a)));
        for (char b = 'a'; b <= 'z'; ++b) {
            // The single letter is repeated after every pair, so one pass has 1378 entries for
            // those 702 words.
            text += std::string{a, b} + "|" + std::string(1, a) + "|";
            expected.push_back({static_cast<char16_t>(a), static_cast<char16_t>(b)});
        }
    }
    // The text is passed twice, so the whole second half consists of repeats and must add nothing.
    EXPECT_EQ(Parse(text + text, 10, {}, '|'), expected);
}

TEST(LexigridDataParsing, FilterWordsDropWordsAnywhereInside) {
    const Words filter = {u"abc", u"zz"};
    // The first four words hold "abc" at different positions, except that "abxc" breaks it up and
    // stays; "fizzy" and "buzz" hold "zz"; "ab" is only the start of a pattern.
    EXPECT_EQ(Parse("abc\nxabcx\nxxabc\nabcxx\nabxc\nfizzy\nbuzz\nab\n", 10, filter), (Words{u"abxc", u"ab"}));
    EXPECT_EQ(Parse("abc\n", 10, {u""}), (Words{u"abc"}));  // an empty filter entry matches nothing
}

TEST(FilterWordMatcher, AgreesWithPlainSubstringSearch) {
    // Overlapping, nested and suffix-sharing patterns, and non-ASCII code units.
    const Words filter = {u"he", u"she", u"his", u"hers", u"ababc", u"bca", u"\u00e9t\u00e9", u"\u4e2d"};
    const FilterWordMatcher matcher(filter);
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    // These are the characters of the patterns plus "x", which is in none of them, so random words
    // often come close to a match.
    const std::u16string alphabet = u"abcehirs\u00e9t\u4e2dx";
    for (int i = 0; i < 20000; ++i) {
        std::u16string word;
        // Lengths run from 0 to 8, so the empty word is tried too.
        for (int n = rng() % 9; n > 0; --n) word.push_back(alphabet[rng() % alphabet.size()]);
        bool plain = false;
        for (const auto& f : filter) plain = plain || word.find(f) != std::u16string::npos;
        ASSERT_EQ(matcher.ContainsAny(word), plain) << engine::Utf16ToUtf8(word);
    }
    EXPECT_FALSE(FilterWordMatcher().ContainsAny(u"anything"));
    // Checked apart from the loop because a plain search finds an empty pattern in every word,
    // while the matcher must ignore it.
    EXPECT_FALSE(FilterWordMatcher({u""}).ContainsAny(u"anything"));
}

// Gives each test a folder of its own, made before the test body and removed after it.
class DataFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("lexigrid_words_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps line ends as written.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

TEST_F(DataFileTest, ShippedDataFileGivesRowsFilterAndFillLetters) {
    LexigridData data;
    ASSERT_TRUE(data.LoadSceneValues());
    ASSERT_GE(data.modeInfos.size(), 1u);
    ASSERT_GE(data.difficultyInfos.size(), 6u);
    for (const auto& d : data.difficultyInfos) {
        EXPECT_EQ(d.boardRowSize, d.boardColumnSize) << d.difficultyName;  // square: both generators serve
        // A longer word could not be placed on the board in any straight line.
        EXPECT_LE(d.maxWordLength, d.boardRowSize) << d.difficultyName;
        EXPECT_GT(d.timedModeStartTime, 0.0f);
    }
    EXPECT_GT(data.filterWords.size(), 100u);
    for (char16_t c = u'a'; c <= u'z'; ++c) EXPECT_NE(data.randomCharacters.find(c), std::u16string::npos);
}

TEST_F(DataFileTest, MalformedDataFileKeepsValuesAndLogs) {
    std::vector<std::string> errors;
    int id = engine::Debug::AddListener([&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    engine::Debug::SetEcho(false);
    LexigridData data;
    // Six entries serve as a marker: a failed load that cleared or partly replaced the list would
    // change the count.
    data.difficultyInfos.resize(6);
    for (const char* text :
         {"not json", "[1,2]", R"({"modeInfos":[{"sortType":"Sideways"}]})",
          R"({"difficultyInfos":[{"boardRowSize":"big"}]})", R"({"modeInfos":{"a":1}})",
          R"({"modeInfos":[{"modeName":7}]})", R"({"difficultyInfos":[{"boardRowSize":-3,"boardColumnSize":4}]})",
          R"({"filterWordsResource":"WordLevels/NoSuchList"})"}) {
        EXPECT_FALSE(data.LoadSceneValues(Write("data.json", text))) << text;
        EXPECT_EQ(data.difficultyInfos.size(), 6u) << text;
    }
    EXPECT_FALSE(data.LoadSceneValues(dir / "missing.json"));
    // The listener writes to a local vector, so it must be gone before this test returns.
    engine::Debug::RemoveListener(id);
    engine::Debug::SetEcho(true);
    // Eight malformed texts and one missing file make nine errors.
    EXPECT_EQ(errors.size(), 9u);
}

TEST(LexigridDataStartUp, LoadsEveryCategoryWithTheLongestRow) {
    LexigridData data;
    ASSERT_TRUE(data.LoadSceneValues());
    data.difficultyInfos.resize(2);
    // With limits of 4 and 7, the larger one must decide which words are kept for all
    // difficulties.
    data.difficultyInfos[0].maxWordLength = 4;
    data.difficultyInfos[1].maxWordLength = 7;
    data.StartUp();
    data.wordCollectionJob().Complete();
    ASSERT_TRUE(data.IsLoaded());
    EXPECT_EQ(data.longestPossibleWord, 7);
    EXPECT_FALSE(data.dataToProcess.has_value());
    ASSERT_EQ(data.allCategoryWords.size(), WordCollection::Categories().size());
    for (const auto& category : WordCollection::Categories()) {
        const auto& words = data.allCategoryWords.at(category.categoryName);
        EXPECT_GT(words.size(), 50u) << category.categoryName;
        for (const auto& w : words) ASSERT_LE(w.size(), 7u);
    }
    // The ready-made groups are still parsed on a worker: done before the program's data is torn down.
    engine::JobSystem::CompleteAll();
}

TEST(LexigridDataStartUp, HandsItsJobsToTheWaitListAndReloadsGroupsWithPackages) {
    std::vector<engine::JobHandle> waited;
    std::function<void()> packagesLoaded;
    WordContentHooks::SetJobWaiter([&](const engine::JobHandle& job) { waited.push_back(job); });
    WordContentHooks::SetPackagesLoadedSubscriber([&](std::function<void()> listener) { packagesLoaded = listener; });
    // A job still running from an earlier test could otherwise fill the groups after they are
    // cleared below.
    engine::JobSystem::CompleteAll();  // loads other tests started
    WordCollectionBigGroups::SetBigGroups({});
    {
        LexigridData data;
        data.LoadSceneValues();
        data.StartUp();
        EXPECT_EQ(waited.size(), 2u);  // the category lists and the ready-made groups
        // Completing the jobs here makes the next check see the result of the first group load,
        // not one still under way.
        for (const auto& job : waited) job.Complete();
        EXPECT_TRUE(WordCollectionBigGroups::BigGroups()->empty());  // no packages loaded yet
        ASSERT_TRUE(packagesLoaded);
        // Calls the captured listener by hand, which must start a third job that loads the groups
        // again.
        packagesLoaded();
        ASSERT_EQ(waited.size(), 3u);
        waited.back().Complete();
        EXPECT_GE(WordCollectionBigGroups::BigGroups()->size(), 150u);
    }
    // Both hooks refer to local variables of this test, so they are taken out before those go
    // away. The groups are emptied again for later tests.
    WordContentHooks::SetJobWaiter(nullptr);
    WordContentHooks::SetPackagesLoadedSubscriber(nullptr);
    WordCollectionBigGroups::SetBigGroups({});
}

TEST(LexigridDataScene, WakesAsTheSingleInstanceAndLoads) {
    engine::HeadlessHost host;
    LexigridData* data = nullptr;
    host.Boot("Main",
              [&](engine::Scene&) { data = engine::GameObject::Create("LexigridData")->AddComponent<LexigridData>(); });
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(StandardModule::SingletonComponent<LexigridData>::Instance(), data);
    // The loading job is expected to exist once a single frame has run.
    host.Step();
    ASSERT_TRUE(data->wordCollectionJob().IsValid());
    data->wordCollectionJob().Complete();  // the start-up scene would poll it
    EXPECT_TRUE(data->IsLoaded());
    EXPECT_GE(data->difficultyInfos.size(), 6u);
    EXPECT_EQ(data->allCategoryWords.size(), 4u);
    EXPECT_GT(data->allCategoryWords.at("ftue").size(), 50u);
}

}  // namespace
}  // namespace lexigrid
