/*
 * Checks the small rules behind the grid, the word lists, the clock text and the found-word set
 * without booting a scene. The tests call static methods or build the object they need on the
 * stack, so none leans on state left by another. Where an object is used, its public fields are
 * filled in by hand first, and the method under test then turns them into a geometry, a colour or
 * a time.
 */
#include <gtest/gtest.h>

#include <set>

#include "play/CharacterGrid.h"
#include "play/LexigridController.h"
#include "play/TopBar.h"

using namespace lexigrid;

TEST(CharacterGrid, SnapsDragsToRowsColumnsAndDiagonals) {
    struct Case {
        Position start, towards;
        int columns;
        Position expected;
    };
    // Distances more than 1 apart snap to the longer axis; otherwise the end goes diagonal, as far
    // as the row distance. From {2,4} towards {5,6} that is 3 rows, which would reach column 7 of
    // a board ending at column 5, so one step is left: {3,5}.
    const std::vector<Case> cases = {
        {{2, 2}, {4, 3}, 8, {4, 4}},  // 2 - 1 is not more than 1: diagonal, length from the rows
        {{2, 2}, {5, 3}, 8, {5, 2}},  // 3 - 1 > 1: vertical
        {{0, 5}, {1, 1}, 6, {0, 1}},  // 4 - 1 > 1: horizontal
        {{3, 3}, {3, 0}, 6, {3, 0}},  // straight lines stay
        {{3, 3}, {0, 3}, 6, {0, 3}}, {{1, 1}, {4, 4}, 6, {4, 4}},
        {{4, 1}, {1, 3}, 6, {1, 4}},  // up and right: diagonal by the rows
        {{2, 4}, {5, 6}, 6, {3, 5}},  // a diagonal leaving the board sideways is shortened to its last column
        {{5, 1}, {3, 0}, 6, {4, 0}},  // and to the first
        {{5, 1}, {1, 0}, 6, {1, 1}},  // 4 - 1 > 1: vertical
        {{0, 0}, {0, 0}, 6, {0, 0}},
    };
    for (const auto& c : cases) {
        Position p = CharacterGrid::SnapSelectionEnd(c.start, c.towards, c.columns);
        EXPECT_EQ(p.row, c.expected.row) << c.start.row << "," << c.start.col << " -> " << c.towards.row << ","
                                         << c.towards.col;
        EXPECT_EQ(p.col, c.expected.col) << c.start.row << "," << c.start.col << " -> " << c.towards.row << ","
                                         << c.towards.col;
    }
}

TEST(CharacterGrid, BarsSpanBothEndCellsAndTurnWithTheSelection) {
    CharacterGrid grid;
    grid.highlightSprite = engine::Sprite::RoundedBar({200, 100});
    grid.currentCellSize = 100;
    grid.currentScale = 1;
    grid.highlightExtraSize = -10;
    // The cell size of 100 plus the extra -10 makes a bar 90 thick, which is 0.9 of the sprite's
    // height of 100. The size is given before scaling, so it has to be multiplied by the scale to
    // compare it with distances on screen.
    auto g = grid.HighlightGeometry({50, -50}, {350, -50});
    EXPECT_FLOAT_EQ(g.scale, 0.9f);
    EXPECT_FLOAT_EQ(g.size.x * g.scale, 300 + 90);  // half a bar beyond each centre
    EXPECT_FLOAT_EQ(g.rotation, 0);
    EXPECT_FLOAT_EQ(grid.HighlightGeometry({50, -50}, {150, -150}).rotation, -45);  // down and right on screen
    // The order of the ends matters: the same two cells dragged the other way point up and left,
    // half a turn from -45.
    EXPECT_FLOAT_EQ(grid.HighlightGeometry({150, -150}, {50, -50}).rotation, 135);
    grid.currentCellSize = 0;
    grid.highlightExtraSize = 0;
    EXPECT_TRUE(std::isfinite(grid.HighlightGeometry({0, 0}, {10, 0}).size.x));  // no cell yet: no division by 0
}

TEST(LexigridController, WordOrders) {
    EXPECT_LT(LexigridController::SortWordsAlphabetically(u"cat", u"cats"), 0);
    EXPECT_GT(LexigridController::SortWordsAlphabetically(u"b", u"a"), 0);
    EXPECT_LT(LexigridController::SortWordsAlphabetically(u"Z", u"a"), 0);  // by code unit
    EXPECT_LT(LexigridController::SortWordsByLength(u"dog", u"horse"), 0);
    std::vector<std::u16string> words = {u"a", u"b", u"c", u"d", u"e"};
    std::set<std::vector<std::u16string>> orders;
    // Each round shuffles a fresh copy, and five distinct words afterwards show that none was lost
    // or doubled. A uniform shuffle would reach about 97 different orders in 200 rounds, so the
    // bound of 60 leaves ample room for chance.
    for (int i = 0; i < 200; ++i) {
        auto w = words;
        LexigridController::SortWordsRandomly(w);
        EXPECT_EQ(std::set<std::u16string>(w.begin(), w.end()).size(), 5u);
        orders.insert(w);
    }
    EXPECT_GT(orders.size(), 60u);  // a real shuffle reaches many of the 120 orders
}

TEST(TopBar, ClockText) {
    for (auto [s, text] :
         std::vector<std::pair<int, const char*>>{{76, "1:16"}, {9, "0:09"}, {0, "0:00"}, {60, "1:00"}, {600, "10:00"}})
        EXPECT_EQ(TopBar::FormatClock(s), text);
    LexigridController c;
    c.level.TimeLeft = -0.2f;
    EXPECT_EQ(TopBar::FormatClock(c.TimeLeftInSeconds()), "0:00");
    // Seconds are rounded up, so 75.2 shows as 76 and the clock reads 0:00 only once nothing is
    // left.
    c.level.TimeLeft = 75.2f;
    EXPECT_EQ(TopBar::FormatClock(c.TimeLeftInSeconds()), "1:16");
}

TEST(FoundWordSet, KeepsFirstInsertionOrder) {
    FoundWordSet s;
    EXPECT_TRUE(s.Add(u"b"));
    EXPECT_TRUE(s.Add(u"a"));
    EXPECT_FALSE(s.Add(u"b"));
    EXPECT_EQ(s.inOrder(), (std::vector<std::u16string>{u"b", u"a"}));
}

TEST(CharacterGrid, EmptyPaletteDrawsWhiteBars) {
    CharacterGrid grid;
    grid.highlightType = HighlightType::Custom;
    grid.highlightAlpha = 0.5f;
    grid.RefreshCurrentColour();
    EXPECT_EQ(grid.currentHighlightColour, engine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(grid.GetNextHighlightColour(), engine::Color(1, 1, 1, 0.5f));
    // With no colours there is nothing to walk through, so the index has to stay at 0.
    grid.IncreementColourIndex();
    EXPECT_EQ(grid.currentColourIndex, 0);
    grid.customColors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
    // The palette gives only the hue: its alpha of 1 is replaced by highlightAlpha. The current
    // colour is returned before the index moves on, so the first call gives the first entry.
    EXPECT_EQ(grid.GetNextHighlightColour(), engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(grid.GetNextHighlightColour(), engine::Color(0, 1, 0, 0.5f));
    EXPECT_EQ(grid.GetNextHighlightColour(), engine::Color(1, 0, 0, 0.5f));  // the walk wraps round
}
