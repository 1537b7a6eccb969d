/*
 * Tests the line-scan generator from its parts up to whole boards. The early tests pin the
 * candidate segments, their geometry, the split between straight and remaining words, and the
 * clean-up of the word list. The later ones generate boards, mostly from seeded Randoms with a
 * fixed attempt budget, and check them with ExpectWellFormed. Segments are given in X and Y, so a
 * horizontal line varies X, whereas placements use rows and columns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>

#include "GeneratorTestSupport.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {
namespace {

using H = NewBoardCreatorHelper;
using WC = Coordinates::WordCoordinates;
using testing::Words;

// Turns segments into text such as (0,0)-(1,0), so a failed comparison shows coordinates and
// order.
std::vector<std::string> Texts(const std::vector<WC>& list) {
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back("(" + std::to_string(c.startX()) + "," + std::to_string(c.startY()) + ")-(" +
                      std::to_string(c.endX()) + "," + std::to_string(c.endY()) + ")");
    return out;
}

TEST(LineScanSegments, LinesSkipTheLastRowAndColumn) {
    const auto horizontal = H::GetAllLines(5, 2, 2, false);
    // With size 5 and length 2, starts cover X 0 to 3 and Y 0 to 3, which makes 4 x 4 = 16; the
    // last row would have added four more.
    ASSERT_EQ(horizontal.size(), 16u);
    EXPECT_EQ(Texts(horizontal)[0], "(0,0)-(1,0)");
    EXPECT_EQ(Texts(horizontal)[1], "(0,1)-(1,1)");
    for (const auto& c : horizontal) EXPECT_NE(c.startY(), 4);
    for (const auto& c : H::GetAllLines(5, 2, -1, true)) EXPECT_NE(c.startX(), 4);
    // A minimum of 1 still yields nothing shorter than 2, and with -1 as the maximum the lines
    // still end inside the grid.
    for (const auto& c : H::GetAllLines(5, 1, -1, false)) {
        EXPECT_GE(c.length(), 2);
        EXPECT_LE(c.endX(), 4);
    }
    // Six cells do not fit on a side of 5, and a side of 1 has no room for two.
    EXPECT_TRUE(H::GetAllLines(5, 6, 6, false).empty());
    EXPECT_TRUE(H::GetAllLines(1, 1, -1, false).empty());
}

TEST(LineScanSegments, DiagonalsInEnumerationOrder) {
    // Compared as a list, so the order counts. Segments going right come before those going left,
    // and one start gives its shorter segment first: (0,0) ends at (1,1), then at (2,2).
    const std::vector<std::string> expected = {"(0,0)-(1,1)", "(0,0)-(2,2)", "(0,1)-(1,2)", "(1,0)-(2,1)",
                                               "(1,1)-(2,2)", "(2,0)-(1,1)", "(2,0)-(0,2)", "(2,1)-(1,2)",
                                               "(1,0)-(0,1)", "(1,1)-(0,2)"};
    EXPECT_EQ(Texts(H::GetAllDiagonals(3, 2, 3)), expected);
    // Only the two full diagonals of a 3 x 3 grid reach length 3.
    EXPECT_EQ(H::GetAllDiagonals(3, 3, -1).size(), 2u);
}

TEST(LineScanSegments, PointsAndGeometryChecks) {
    // X falls from 5 to 2 while Y rises from 0 to 3, one cell at a time: (5,0), (4,1), (3,2),
    // (2,3).
    const auto points = H::GetAllPoints(WC({5, 0}, {2, 3}));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], Coordinates::Coord(4, 1));
    EXPECT_EQ(points[3], Coordinates::Coord(2, 3));
    EXPECT_EQ(H::GetAllPoints(WC({1, 1}, {1, 1})).size(), 1u);
    EXPECT_TRUE(H::CheckCoordinate(WC({0, 3}, {7, 3})));
    EXPECT_FALSE(H::CheckCoordinate(WC({0, 0}, {2, 1})));
    try {
        H::GetAllPoints(WC({0, 0}, {2, 1}));
        FAIL() << "a bent segment must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Word can't be placed in the coordinates:start: (0, 0), end: (2, 1), length: 3");
    }
    // Steps (1,1) and (-1,1) have a dot product of 0; the second pair runs the same way and is
    // merely parallel.
    EXPECT_TRUE(H::IsPerpendicular(WC({0, 0}, {2, 2}), WC({3, 0}, {1, 2})));
    EXPECT_FALSE(H::IsPerpendicular(WC({0, 0}, {2, 2}), WC({1, 0}, {3, 2})));
}

TEST(LineScanStraightWords, RoundingAndCandidates) {
    struct Case {
        size_t count;
        float portion;
        int32_t k;
    };
    // Halves round to the even neighbour: 10 x 0.25 = 2.5 gives 2, while 14 x 0.25 = 3.5 gives 4.
    // Results that would round to 0, such as 1 x 0.25, are raised to 1.
    for (const Case& c : {Case{10, 0.25f, 2}, Case{14, 0.25f, 4}, Case{1, 0.25f, 1}, Case{6, 0.25f, 2},
                          Case{7, 0.5f, 4}, Case{9, 0.5f, 4}, Case{3, 0.1f, 1}})
        EXPECT_EQ(H::StraightWordCount(c.count, c.portion), c.k) << c.count << " x " << c.portion;

    // With two words only the shorter is a candidate; the two longest never go straight.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Random random(seed);
        auto two = Words({"elephant", "cat"});
        // The chosen words are taken out of the list passed in, so the caller is left with the
        // rest.
        EXPECT_EQ(H::ChooseStraightWords(two, 0.5f, random), Words({"cat"}));
        EXPECT_EQ(two, Words({"elephant"}));

        auto many = Words({"aa", "bbbbbb", "cc", "ddd", "eeeee", "ffff"});
        const auto straight = H::ChooseStraightWords(many, 0.5f, random);
        // 6 x 0.5 = 3 words go straight. Without the two longest, bbbbbb and eeeee, the longest
        // candidate has four letters.
        EXPECT_EQ(straight.size(), 3u);
        for (const auto& w : straight) EXPECT_LE(w.size(), 4u);
        EXPECT_EQ(many.size(), 3u);
    }
    // Equal words: the first occurrence of each chosen one leaves, whichever was drawn.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Random random(seed);
        const auto given = Words({"ab", "cd", "ab", "ef", "cd", "ab", "longest", "longer"});
        auto words = given, expected = given;
        const auto straight = H::ChooseStraightWords(words, 0.5f, random);
        // Even if the last ab was drawn, the first one is removed, which fixes the order of the
        // words that remain.
        for (const auto& w : straight) expected.erase(std::find(expected.begin(), expected.end(), w));
        EXPECT_EQ(words, expected) << "seed " << seed;
    }
    auto none = Words({"aa", "bb"});
    Random random(1);
    // The minimum of one does not apply at portion 0: nothing is chosen and the list stays whole.
    EXPECT_TRUE(H::ChooseStraightWords(none, 0.0f, random).empty());
    EXPECT_EQ(none.size(), 2u);
}

TEST(LineScanCleanup, DropsLongAndFilteredWords) {
    BoardConfig config;
    config.rowSize = 5;
    config.columnSize = 7;
    config.words = Words({"abcdefgh", "abcdefg", "cat", "dog", "cat"});
    config.filterWords = Words({"cat"});
    std::vector<std::u16string> unplaced;
    // The longer side, 7, is the limit: seven letters stay and eight go to unplaced. Both cats are
    // filtered out without being reported as unplaced.
    EXPECT_EQ(H::CleanupList(config, unplaced), Words({"abcdefg", "dog"}));
    EXPECT_EQ(unplaced, Words({"abcdefgh"}));
    EXPECT_EQ(H::FilterWords(Words({"a", "b"}), {}), Words({"a", "b"}));
}

BoardConfig SampleConfig(int32_t rows, int32_t cols) {
    BoardConfig config;
    config.rowSize = rows;
    config.columnSize = cols;
    config.words = Words({"orange", "banana", "cherry", "grape", "lemon", "melon", "peach", "plum", "fig", "kiwi"});
    return config;
}

TEST(LineScanGenerator, BoardsAreWellFormedAcrossSeedsAndPortions) {
    for (float portion : {0.0f, 0.25f, 0.5f}) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            Random random(seed);
            const auto config = SampleConfig(10, 10 + static_cast<int32_t>(seed % 3));
            auto board = H::GenerateBoard(config, true, portion, random, AttemptBudget::Attempts(200));
            ASSERT_TRUE(board);
            testing::ExpectWellFormed(*board);
            EXPECT_GE(board->usedWords.size(), 8u);
            if (portion == 0.0f) {
                // A vertical step of 0 is a word along a row, which only a straight word can be,
                // and portion 0 chooses none.
                for (const auto& p : board->wordPlacements) EXPECT_NE(p->verticalDirection, 0) << "diagonal only";
            }
        }
    }
}

TEST(LineScanGenerator, ReversedWordsStartOnTheirLastLetter) {
    int reversedSeen = 0;
    for (uint64_t seed = 0; seed < 30; ++seed) {
        Random random(seed);
        auto config = SampleConfig(12, 12);
        config.themeName = u"Fruit";
        auto board = H::GenerateBoard(config, true, 0.25f, random, AttemptBudget::Attempts(200));
        ASSERT_TRUE(board);
        EXPECT_EQ(board->themeName, config.themeName);
        EXPECT_EQ(board->usedWords.size(), config.words.size()) << "all fit on 12x12";
        for (const auto& p : board->wordPlacements) {
            // Line starts: diagonals and columns run downwards, rows to the right.
            EXPECT_TRUE(p->verticalDirection == 1 || (p->verticalDirection == 0 && p->horizontalDirection == 1));
            // The start is the line's first cell, so plum laid backwards reads mulp and its first
            // cell holds m.
            const auto span = testing::ReadSpan(*board, *p);
            if (span != p->word) {
                ++reversedSeen;
                EXPECT_EQ(span.front(), p->word.back());
            }
        }
    }
    // Without a reversed word somewhere in the 30 boards, the check on its first letter would not
    // have run.
    EXPECT_GT(reversedSeen, 0);
}

TEST(LineScanGenerator, UnfittableAndFilteredWordsStayOut) {
    BoardConfig config;
    config.rowSize = 6;
    config.columnSize = 6;
    config.words = Words({"abcdefghij", "xyz", "badword", "cab"});
    config.filterWords = Words({"cab"});
    config.algoTimeoutInMilliseconds = 50;
    auto board = H::GenerateBoard(config, true, 0.25f);
    ASSERT_TRUE(board);
    testing::ExpectWellFormed(*board);
    // abcdefghij and badword are longer than the side of 6 and cab is filtered, which leaves xyz
    // alone.
    EXPECT_EQ(board->usedWords, Words({"xyz"}));
}

TEST(LineScanGenerator, NarrowGridsStayInsideAndEmptyFillFails) {
    for (uint64_t seed = 0; seed < 10; ++seed) {
        Random random(seed);
        // The segment builders take one size for both axes, so unequal sides show whether words
        // stay within the shorter one; ReadSpan flags a cell outside.
        auto config = SampleConfig(9, 6);
        auto board = H::GenerateBoard(config, true, 0.5f, random, AttemptBudget::Attempts(20));
        ASSERT_TRUE(board);
        testing::ExpectWellFormed(*board);
    }
    testing::LogCapture log;
    auto config = SampleConfig(8, 8);
    // With no letters to draw from, the cells the words leave blank can't be filled, so the call
    // returns null.
    config.randomCharacters.clear();
    Random random(3);
    EXPECT_EQ(H::GenerateBoard(config, true, 0.25f, random, AttemptBudget::Attempts(1)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[NewBoardCreatorHelper] The randomCharacters list is empty"));
}

}  // namespace
}  // namespace lexigrid
