// The generators' fast paths (cached segments, line masks, the filter automaton) against the
// plain readings in ReferenceGenerators: same seed, same board, same generator state afterwards.
#include <iterator>

#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "ReferenceGenerators.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {
namespace {

// One grid size with the number of words to draw for it. Draws may repeat, so a list can hold the
// same word twice.
struct Shape {
    int32_t rows, cols;
    size_t words;
};

// Built once, on the first call. MakeConfig picks by index, so reordering or inserting words
// changes the configs behind every seed. The palindromes (noon, tenet, level, radar, sos) read the
// same from both ends of a line.
const std::vector<std::u16string>& Pool() {
    static const auto pool = testing::Words(
        {"sun",    "moon",   "star",   "planet", "comet",  "galaxy",    "orbit",     "nebula",  "rocket",
         "space",  "venus",  "mars",   "earth",  "saturn", "pluto",     "meteor",    "cosmos",  "eclipse",
         "zenith", "quasar", "pulsar", "lunar",  "solar",  "astronaut", "telescope", "gravity", "ion",
         "sky",    "ray",    "dust",   "noon",   "tenet",  "level",     "radar",     "sos"});
    return pool;
}

// Draws from pick, which is separate from the generators under test, so both sides still start
// from an untouched seed. The draws come in a fixed order: words, then alphabet, then the
// two-letter filter word.
BoardConfig MakeConfig(const Shape& shape, Random& pick, bool filters) {
    BoardConfig config;
    config.rowSize = shape.rows;
    config.columnSize = shape.cols;
    const auto& pool = Pool();
    for (size_t i = 0; i < shape.words; ++i)
        config.words.push_back(pool[static_cast<size_t>(pick.Next(0, static_cast<int32_t>(pool.size())))]);
    if (filters) {
        // "mars" is in the pool too, so a drawn word can itself be filtered. The short alphabet
        // below is made of just the letters of the other filter words, so random fill runs into
        // them often.
        config.filterWords = testing::Words({"ant", "tan", "son", "not", "ten", "net", "tar", "rat", "sat", "mars"});
        config.randomCharacters = pick.Next(0, 2) ? u"abcdefghijklmnopqrstuvwxyz" : u"aenorst";
        // A two-letter filter word turns off the filter check's letter-triple shortcut.
        if (pick.Next(0, 3) == 0) config.filterWords.push_back(u"ea");
    }
    return config;
}

const Shape kShapes[] = {
    {5, 5, 4},  {8, 8, 6},  {10, 10, 8}, {12, 12, 12}, {15, 15, 20}, {16, 16, 20},
    {7, 11, 6}, {11, 7, 6}, {6, 6, 12},  {20, 20, 14}, {33, 33, 10},  // wider than 16: the line scan's masks of 64 rows rather than lanes
    {70, 8, 6},   // taller or wider than 64: the classic creator walks cells
    {8, 70, 6}};  // instead of masks and rows

TEST(FastPathEquivalence, LineScanMatchesThePlainReadingDrawForDraw) {
    int boards = 0;
    for (const auto& shape : kShapes) {
        for (uint64_t seed = 0; seed < 30; ++seed) {
            Random pick(seed * 7919 + static_cast<uint64_t>(shape.rows));
            const auto config = MakeConfig(shape, pick, seed % 2 == 1);
            const bool cross = seed % 3 != 0;
            const float portion = seed % 4 == 0 ? 0.0f : (seed % 4 == 1 ? 0.25f : 0.5f);
            // A fixed attempt count keeps both sides on the same number of attempts.
            Random fast(seed), plain(seed);
            auto a = NewBoardCreatorHelper::GenerateBoard(config, cross, portion, fast, AttemptBudget::Attempts(4));
            auto b = reference::LineScanBoard(config, cross, portion, plain, AttemptBudget::Attempts(4));
            SCOPED_TRACE(::testing::Message() << shape.rows << "x" << shape.cols << " seed " << seed);
            testing::ExpectSameBoard(a, b);
            EXPECT_TRUE(fast == plain) << "draw sequences diverged";
            ++boards;
        }
    }
    EXPECT_EQ(boards, static_cast<int>(std::size(kShapes)) * 30);
}

// In kShapes at most one side is longer than 64; here both are, so neither rows nor columns stay
// within that length.
TEST(FastPathEquivalence, LineScanWithoutLineMasksOnLargeGrids) {
    for (uint64_t seed = 0; seed < 3; ++seed) {
        Random pick(seed);
        const auto config = MakeConfig({70, 70, 8}, pick, false);
        Random fast(seed), plain(seed);
        auto a = NewBoardCreatorHelper::GenerateBoard(config, true, 0.25f, fast, AttemptBudget::Attempts(1));
        auto b = reference::LineScanBoard(config, true, 0.25f, plain, AttemptBudget::Attempts(1));
        testing::ExpectSameBoard(a, b);
        EXPECT_TRUE(fast == plain);
    }
}

TEST(FastPathEquivalence, ClassicMatchesThePlainReadingDrawForDraw) {
    int boards = 0, nulls = 0;
    for (const auto& shape : kShapes) {
        for (uint64_t seed = 0; seed < 30; ++seed) {
            Random pick(seed * 104729 + static_cast<uint64_t>(shape.cols));
            auto config = MakeConfig(shape, pick, seed % 3 != 0);
            if (seed == 29) config.randomCharacters = u"ant";  // often no letter is left for some cell
            auto plainConfig = config;
            Random fast(seed), plain(seed);
            auto a = BoardCreator::GenerateBoard(config, fast, AttemptBudget::Attempts(3));
            auto b = reference::ClassicBoard(plainConfig, plain, AttemptBudget::Attempts(3));
            SCOPED_TRACE(::testing::Message() << shape.rows << "x" << shape.cols << " seed " << seed);
            testing::ExpectSameBoard(a, b);
            EXPECT_TRUE(fast == plain) << "draw sequences diverged";
            EXPECT_EQ(config.words, plainConfig.words);
            nulls += a == nullptr;
            ++boards;
        }
    }
    EXPECT_EQ(boards, static_cast<int>(std::size(kShapes)) * 30);
    EXPECT_LT(nulls, boards / 4);
}

// Words placed onto boards that already hold letters, some of them in no word; on grids at and
// past the size the bit boards are kept for, and with more distinct letters than they are kept for.
TEST(FastPathEquivalence, ClassicPlacesOnLetteredBoardsDrawForDraw) {
    const Shape shapes[] = {{8, 8, 8}, {15, 15, 14}, {16, 16, 14}, {17, 16, 14}};
    std::vector<std::u16string> wide;  // 80 distinct letters
    for (char16_t base = u'\u0410'; base < u'\u0410' + 80; base += 8)
        wide.push_back(std::u16string{base, char16_t(base + 1), char16_t(base + 2), char16_t(base + 3),
                                      char16_t(base + 4), char16_t(base + 5), char16_t(base + 6), char16_t(base + 7)});
    const std::u16string strewn = u"aeinorstu\u00fc\u0416\u0421#";  // word letters and others
    for (const auto& shape : shapes) {
        for (uint64_t seed = 0; seed < 20; ++seed) {
            Random pick(seed * 31 + static_cast<uint64_t>(shape.cols));
            auto config = MakeConfig(shape, pick, seed % 2 == 0);
            if (seed % 5 == 4) config.words.insert(config.words.end(), wide.begin(), wide.end());
            Board board(shape.rows, shape.cols);
            for (auto& row : board.boardCharacters)
                for (auto& cell : row)
                    if (pick.Next(0, 4) == 0)
                        cell = strewn[static_cast<size_t>(pick.Next(0, static_cast<int32_t>(strewn.size())))];
            Board fastBoard = board, plainBoard = board;
            Random fast(seed), plain(seed);
            if (seed % 2 == 0) {
                BoardCreator::PlaceWordsOnBoard(config, fast, fastBoard);
            } else {
                for (const auto& word : config.words) BoardCreator::PlaceWordOnBoard(config, fast, fastBoard, word);
            }
            for (const auto& word : config.words)
                if (!word.empty()) reference::ClassicPlaceWordOnBoard(config, plain, plainBoard, word);
            SCOPED_TRACE(::testing::Message() << shape.rows << "x" << shape.cols << " seed " << seed);
            testing::ExpectSameBoard(std::make_shared<Board>(fastBoard), std::make_shared<Board>(plainBoard));
            EXPECT_TRUE(fast == plain) << "draw sequences diverged";
        }
    }
}

}  // namespace
}  // namespace lexigrid
