/*
 * Checks board generation, the placing of single words and the filter-word look-up. Most generator
 * tests pass a seeded Random and a fixed number of attempts, which makes the outcome repeatable;
 * the others use the overload that takes its time limit from the config. The filter tests compare
 * the fast index with a plain scan at each cell of random grids, so the scan serves as the
 * definition of a correct answer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GeneratorTestSupport.h"
#include "ReferenceGenerators.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/FilterAutomaton.h"
#include "puzzle/FilterWordIndex.h"

namespace lexigrid {
namespace {

using testing::Words;

// Fields other than the size and the words keep their defaults, and a test sets those it needs
// afterwards.
BoardConfig Config(int32_t rows, int32_t cols, std::vector<std::u16string> words) {
    BoardConfig config;
    config.rowSize = rows;
    config.columnSize = cols;
    config.words = std::move(words);
    return config;
}

TEST(BoardCreator, EasyBoardsFinishInOneAttemptWithForwardPlacements) {
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // Built anew for each seed because GenerateBoard reorders the words of the config it is
        // given.
        auto config = Config(10, 10, Words({"apple", "pear", "plum", "melon", "grape", "kiwi", "lime", "date"}));
        config.themeName = u"Fruit";
        Random random(seed);
        // With a budget of one attempt, a layout that needed a second try would leave words out
        // and fail the count of eight.
        auto board = BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(1));
        ASSERT_TRUE(board);
        testing::ExpectWellFormed(*board);
        EXPECT_EQ(board->usedWords.size(), 8u);
        EXPECT_EQ(board->themeName, config.themeName);
        for (const auto& p : board->wordPlacements) EXPECT_EQ(testing::ReadSpan(*board, *p), p->word);
        // Sorted in place, longest first.
        for (size_t i = 1; i < config.words.size(); ++i) EXPECT_GE(config.words[i - 1].size(), config.words[i].size());
    }
}

TEST(BoardCreator, FilterWordsAreNeverReadableForwards) {
    // These words use just the letters of the fill alphabet below, so random filling could easily
    // spell them. Among the words to place, "tent" contains "ten" and, read backwards, "net", so
    // this test asserts no count of placed words.
    const auto filter = Words({"cat", "dog", "bad", "tea", "eat", "ate", "net", "ten"});
    for (uint64_t seed = 0; seed < 60; ++seed) {
        auto config = Config(8, 8, Words({"tent", "bean", "cone", "adobe", "notes"}));
        config.filterWords = filter;
        config.randomCharacters = u"abcdegnot";  // small alphabet: the fill must often refuse letters
        Random random(seed);
        auto board = BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(5));
        ASSERT_TRUE(board);
        testing::ExpectWellFormed(*board);
        for (const auto& f : filter) EXPECT_FALSE(testing::ReadableForwards(*board, f)) << testing::Text(f);
    }
}

TEST(BoardCreator, UnfittableWordComesBackUnplacedAfterTheBudget) {
    // On 5 rows by 6 columns the longest straight span has 6 cells, so the ten-letter word can
    // never fit. The empty string is passed over with a warning, which leaves "sun" and "moon" as
    // the two used words.
    auto config = Config(5, 6, Words({"abcdefghij", "sun", "", "moon"}));
    config.algoTimeoutInMilliseconds = 30;
    // Set up before the generator runs, so that the warning is captured.
    testing::LogCapture log;
    auto board = BoardCreator::GenerateBoard(config);
    ASSERT_TRUE(board);
    testing::ExpectWellFormed(*board);
    EXPECT_EQ(board->usedWords.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[Lexigrid] One of the words what an empty string."));
}

TEST(BoardCreator, FewerThanTwentyCandidatesMeansNotPlaced) {
    // A 1x3 row offers a three-letter word only two spans.
    auto config = Config(1, 3, Words({"abc"}));
    // The word is exactly as long as the row, so the empty list comes from the number of
    // candidates, not from the length. The board itself is still returned.
    Random random(7);
    auto board = BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(3));
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->usedWords.empty());
}

// Covers two ways to run out of fill letters: an empty alphabet, and one in which each letter is
// itself a filter word. The result is null in both cases, not a board with blanks left in it.
TEST(BoardCreator, NoFillLetterGivesNullWithTheLoggedError) {
    const char* kError =
        "[Lexigrid] A random character could not be placed because all letters in the "
        "randomCharacters list create a word in filterWords.";
    {
        testing::LogCapture log;
        // "sun" covers at most 3 of the 36 cells, so the fill is certain to be needed.
        auto config = Config(6, 6, Words({"sun"}));
        config.randomCharacters.clear();
        Random random(1);
        EXPECT_EQ(BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(1)), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, kError));
    }
    {
        // A capture of its own keeps this block from passing on the error logged by the first one.
        testing::LogCapture log;
        // Without words, all nine cells are left to the fill, and both "a" and "b" are refused at
        // the first of them.
        auto config = Config(3, 3, {});
        config.randomCharacters = u"ab";
        config.filterWords = Words({"a", "b"});
        Random random(1);
        EXPECT_EQ(BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(1)), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, kError));
    }
}

// The time limit is already used up at the start, so a board can come back only if the limit is
// not applied before the first attempt.
TEST(BoardCreator, ZeroBudgetStillMakesOneAttempt) {
    auto config = Config(8, 8, Words({"sun", "moon"}));
    config.algoTimeoutInMilliseconds = 0;
    auto board = BoardCreator::GenerateBoard(config);
    ASSERT_TRUE(board);
    testing::ExpectWellFormed(*board);
}

TEST(BoardCreator, PlaceWordRefusesASpanThatCompletesAFilterWord) {
    auto config = Config(3, 3, {});
    config.filterWords = Words({"cat"});
    Board board(3, 3);
    // Writing "at" to the right of this letter would make the top row read "cat".
    board.boardCharacters[0][0] = u'c';
    EXPECT_FALSE(BoardCreator::PlaceWord(config, board, u"at", Position(0, 1), {0, 1}));
    EXPECT_EQ(board.boardCharacters[0][1], BlankChar) << "letters written for the refused word are taken back";
    EXPECT_TRUE(board.usedWords.empty());
    // One row lower the same word is accepted: its row starts with a blank, and the diagonal from
    // the "c" through the "a" ends in one.
    EXPECT_TRUE(BoardCreator::PlaceWord(config, board, u"at", Position(1, 1), {0, 1}));
    EXPECT_EQ(board.usedWords, Words({"at"}));
    // The filter word read backwards (right to left) is found too, since "tac" reversed is "cat".
    Board reversed(1, 3);
    // The check is asked about the middle cell, so the word has to be found from a cell inside it
    // and not just from an end.
    reversed.boardCharacters[0] = {u't', u'a', u'c'};
    EXPECT_TRUE(BoardCreator::CheckForFilterWord(config, reversed, Position(0, 1)));
}

// For lengths 1 to 10, each position in turn is changed, so a comparison that skipped some code
// units would hand back the wrong index. With length 3 and position 1, "abc" becomes "azc", and
// the new index must hold "azc" but not "abc".
TEST(FilterWordIndex, AListSharesAnIndexOnlyWithAListEqualInEveryCodeUnit) {
    for (size_t length = 1; length <= 10; ++length) {
        // The letters run from "a" to "j" at most, so putting in a "z" later is a real change at
        // each position.
        std::u16string word;
        for (size_t i = 0; i < length; ++i) word.push_back(static_cast<char16_t>(u'a' + i));
        const std::vector<std::u16string> list = {u"cat", word};
        const auto index = FilterWordIndex::For(list);
        // The copy has storage of its own, so sharing has to rest on the contents of the list.
        EXPECT_EQ(FilterWordIndex::For(std::vector<std::u16string>(list)), index) << "length " << length;
        for (size_t at = 0; at < length; ++at) {
            auto changed = list;
            changed[1][at] = u'z';
            const auto other = FilterWordIndex::For(changed);
            EXPECT_TRUE(other->Contains(changed[1]) && !other->Contains(word)) << "length " << length << " at " << at;
        }
    }
}

// Random grids of "abcde " against random filter words of those letters and `extra` words, the
// index's answer against the plain scan at every cell.
void ExpectAgreesWithThePlainScan(Random& random, int rounds,
                                  const std::function<std::vector<std::u16string>(int)>& extra) {
    // The blank comes last so that the upper bound of the draw, which is exclusive, decides
    // whether it can appear: 5 keeps it out of the filter words, 6 lets it into the grid.
    const std::u16string letters = u"abcde ";
    for (int round = 0; round < rounds; ++round) {
        // Sizes run from 1 to 7, so single rows, columns and cells occur. There may be no filter
        // words at all, and repeated ones can occur.
        const int32_t rows = random.Next(1, 8), cols = random.Next(1, 8);
        BoardConfig config = Config(rows, cols, {});
        const int words = random.Next(0, 6);
        for (int i = 0; i < words; ++i) {
            std::u16string w;
            const int length = random.Next(1, 8);
            for (int k = 0; k < length; ++k) w.push_back(letters[static_cast<size_t>(random.Next(0, 5))]);
            config.filterWords.push_back(w);
        }
        // The callback returns its list by value, so moving the words out leaves the caller's own
        // list intact for later rounds.
        for (auto& word : extra(round)) config.filterWords.push_back(std::move(word));
        Board board(rows, cols);
        for (auto& row : board.boardCharacters)
            for (auto& cell : row) cell = letters[static_cast<size_t>(random.Next(0, 6))];
        // Built directly instead of through For, so each round tests an index made from its own
        // words.
        const FilterWordIndex index(config.filterWords);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                ASSERT_EQ(index.PassesThrough(board, r, c), reference::ClassicCheckForFilterWord(config, board, r, c))
                    << "round " << round << " cell " << r << "," << c;
    }
}

TEST(FilterWordIndex, AgreesWithThePlainScanOnRandomGrids) {
    Random random(42);
    ExpectAgreesWithThePlainScan(random, 300, [](int round) {
        std::vector<std::u16string> extra;
        if (round % 10 == 0) extra.push_back(u"a b");  // blanks inside a word are letters too
        // A word of many other letters makes the alphabet too large for four-letter runs (then
        // three, then no look-up at all before the scan).
        if (round % 3 != 0) {
            std::u16string many;
            // Adds 40 different letters when the round leaves a remainder of 1, and 110 when it
            // leaves 2. None of them occurs in a grid, so the word changes how the index works but
            // never the expected answer.
            for (char16_t c = 0; c < (round % 3 == 1 ? 40 : 110); ++c)
                many.push_back(static_cast<char16_t>(0x4e00 + c));
            extra.push_back(many);
        }
        return extra;
    });
}

TEST(FilterWordIndex, AgreesWithThePlainScanWhenTheAutomatonOutgrowsSixteenBits) {
    // Long words of letters the grids never hold take the automaton past 65536 states, so the
    // scans read its wide rows.
    Random random(7);
    // 700 words of 64 letters have 44,800 letters in total, too few to pass 65536 states by
    // themselves. Their reversals double that to 89,600, and random words share only short
    // beginnings.
    std::vector<std::u16string> longWords;
    for (int i = 0; i < 700; ++i) {
        std::u16string w;
        for (int k = 0; k < 64; ++k) w.push_back(static_cast<char16_t>(u'v' + random.Next(0, 5)));
        longWords.push_back(w);
    }
    std::vector<std::u16string> withReversals = longWords;
    for (const auto& w : longWords) withReversals.emplace_back(w.rbegin(), w.rend());
    // Guards the purpose of the test: with a smaller automaton the comparison below would still
    // pass but would not reach the wide rows.
    ASSERT_GT(FilterAutomaton(withReversals).StateCount(), 0x10000);
    // The random words of "a" to "e" added in each round are the ones that can match. The long
    // words, made of "v" to "z", just supply the size.
    ExpectAgreesWithThePlainScan(random, 8, [&](int) { return longWords; });
}

}  // namespace
}  // namespace lexigrid
