/*
 * Pins the small value types the puzzle code builds on: segment coordinates, grid directions,
 * placements, and the board with its config. The tests build their values by hand and compare
 * exact results, with no generator or random draw involved. Two coordinate styles appear: Coord
 * holds X and Y, while Position and the directions hold row and column, so the pairs can't be
 * swapped between them.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/CategoryInfo.h"
#include "puzzle/Coordinates.h"
#include "puzzle/GridDirections.h"
#include "puzzle/WordPlacement.h"

namespace lexigrid {
namespace {

using Coord = Coordinates::Coord;
using WordCoordinates = Coordinates::WordCoordinates;

TEST(WordCoordinates, LengthUsesSignedDifferences) {
    struct Case {
        Coord start, end;
        int32_t length;
    };
    // The length is the larger of the X and Y differences plus one: (5,0) to (2,3) differs by -3
    // and 3, giving 4, and a single cell gives 1.
    const Case cases[] = {
        {{5, 0}, {2, 3}, 4},  // towards smaller X: Y gives the length
        {{0, 0}, {0, 0}, 1}, {{0, 0}, {4, 0}, 5}, {{1, 1}, {1, 6}, 6}, {{0, 0}, {3, 3}, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(WordCoordinates(c.start, c.end).length(), c.length);
}

TEST(WordCoordinates, EqualityHashAndText) {
    WordCoordinates a({1, 2}, {3, 4});
    WordCoordinates b({1, 2}, {3, 4});
    WordCoordinates c({1, 2}, {3, 5});
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(a == c);
    // Equal values must hash alike, or the set below could keep both a and b.
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(std::hash<WordCoordinates>{}(a), std::hash<WordCoordinates>{}(b));
    EXPECT_EQ(a.ToString(), "start: (1, 2), end: (3, 4), length: 3");

    std::unordered_set<WordCoordinates> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
    // (0,1) and (1,0) are different cells, so only the repeated (0,1) drops out.
    std::unordered_set<Coord> cells{{0, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(cells.size(), 2u);
}

// The classic creator's draws index the table, so its order is fixed.
TEST(GridDirections, ClassicDrawOrderAndLookups) {
    // Clockwise from up-left, with rows growing downwards. Opposites sit four apart: index 0 is
    // (-1,-1) and index 4 is (1,1).
    const GridDirection expected[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(kGridDirections[i], expected[i]) << i;
        EXPECT_EQ(GridDirectionIndex(expected[i].row, expected[i].col), i);
        const GridDirection back = kGridDirections[OppositeGridDirection(i)];
        EXPECT_EQ(back, (GridDirection{-expected[i].row, -expected[i].col}));
    }
    // No step at all and a step of two rows are not in the table, so the lookup gives an empty
    // result rather than an index.
    EXPECT_FALSE(GridDirectionIndex(0, 0));
    EXPECT_FALSE(GridDirectionIndex(2, 0));
}

TEST(Board, CopySharesPlacementsAndDropsTheme) {
    Board board(2, 3);
    board.boardCharacters = {{u'a', u'b', u'c'}, {u'd', u'e', u'f'}};
    board.usedWords = {u"abc"};
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"abc", Position(0, 0), 0, 1));
    board.themeName = u"Animals";

    auto copy = board.Copy();
    EXPECT_EQ(copy->rowSize, 2);
    EXPECT_EQ(copy->columnSize, 3);
    EXPECT_FALSE(copy->themeName.has_value());
    EXPECT_EQ(copy->boardCharacters, board.boardCharacters);
    // Separate buffers, so letters written to the copy stay out of the original.
    EXPECT_NE(copy->boardCharacters[0].data(), board.boardCharacters[0].data());
    EXPECT_EQ(copy->usedWords, board.usedWords);
    ASSERT_EQ(copy->wordPlacements.size(), 1u);
    // One placement object serves both boards, so a change made through either shows in the other.
    EXPECT_EQ(copy->wordPlacements[0].get(), board.wordPlacements[0].get());

    copy->boardCharacters[0][0] = u'z';
    copy->usedWords.push_back(u"x");
    EXPECT_EQ(board.boardCharacters[0][0], u'a');
    EXPECT_EQ(board.usedWords.size(), 1u);
}

TEST(Board, StartsBlankAndConfigHasDefaults) {
    Board board(3, 4);
    ASSERT_EQ(board.boardCharacters.size(), 3u);
    for (const auto& row : board.boardCharacters) EXPECT_EQ(row, std::vector<char16_t>(4, BlankChar));

    BoardConfig config;
    // Configs that set no letters of their own, such as SampleConfig's, fill from this alphabet.
    EXPECT_EQ(config.randomCharacters, u"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(config.algoTimeoutInMilliseconds, 2000);

    CategoryInfo category(3, "animals", "", u"cat|dog");
    EXPECT_FALSE(category.HasWordsFile());
}

TEST(WordPlacement, CellsAlongTheSpanAndTheLastLettersCell) {
    struct Case {
        WordPlacement placement;
        int32_t endRow, endCol;
    };
    // EndCell lies length - 1 steps from the start: emu from (1,5) with step (1,-1) goes two
    // steps, to (3,3).
    const Case cases[] = {
        {{u"cat", {0, 0}, 0, 1}, 0, 2},   // along a row
        {{u"dog", {4, 1}, -1, 0}, 2, 1},  // up a column
        {{u"emu", {1, 5}, 1, -1}, 3, 3},  // down and left
        {{u"a", {2, 2}, 0, 0}, 2, 2},     // one letter: its start
        {{u"", {2, 2}, 1, 1}, 1, 1},      // no letter: a step before the start, outside any span
    };
    for (const auto& c : cases) {
        const Position end = c.placement.EndCell();
        EXPECT_EQ(end.row, c.endRow);
        EXPECT_EQ(end.col, c.endCol);
    }
    const WordPlacement p(u"kiwi", {1, 1}, 1, 1);
    // CellAt extends the line in both directions without a range check: offset -1 from (1,1) gives
    // (0,0).
    EXPECT_EQ(p.CellAt(2).row, 3);
    EXPECT_EQ(p.CellAt(-1).col, 0);
}

}  // namespace
}  // namespace lexigrid
