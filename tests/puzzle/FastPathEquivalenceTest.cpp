// The generators' fast paths (cached segments, line masks, the filter automaton) against the
// plain readings in ReferenceGenerators: same seed, same board, same generator state afterwards.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "ReferenceGenerators.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {
namespace {

struct Shape {
    int32_t rows, cols;
    size_t words;
};

const std::vector<std::u16string>& Pool() {
    static const auto pool = testing::Words(
        {"sun",    "moon",   "star",   "planet", "comet",  "galaxy",    "orbit",     "nebula",  "rocket",
         "space",  "venus",  "mars",   "earth",  "saturn", "pluto",     "meteor",    "cosmos",  "eclipse",
         "zenith", "quasar", "pulsar", "lunar",  "solar",  "astronaut", "telescope", "gravity", "ion",
         "sky",    "ray",    "dust",   "noon",   "tenet",  "level",     "radar",     "sos"});
    return pool;
}

BoardConfig MakeConfig(const Shape& shape, Random& pick, bool filters) {
    BoardConfig config;
    config.rowSize = shape.rows;
    config.columnSize = shape.cols;
    const auto& pool = Pool();
    for (size_t i = 0; i < shape.words; ++i)
        config.words.push_back(pool[static_cast<size_t>(pick.Next(0, static_cast<int32_t>(pool.size())))]);
    if (filters) {
        config.filterWords = testing::Words({"ant", "tan", "son", "not", "ten", "net", "tar", "rat", "sat", "mars"});
        config.randomCharacters = pick.Next(0, 2) ? u"abcdefghijklmnopqrstuvwxyz" : u"aenorst";
        // A two-letter filter word turns off the filter check's letter-triple shortcut.
        if (pick.Next(0, 3) == 0) config.filterWords.push_back(u"ea");
    }
    return config;
}

const Shape kShapes[] = {
    {5, 5, 4},  {8, 8, 6},  {10, 10, 8}, {12, 12, 12}, {15, 15, 20},
    {7, 11, 6}, {11, 7, 6}, {6, 6, 12},  {70, 8, 6},  // taller or wider than 64: the classic creator walks cells
    {8, 70, 6}};                                      // instead of masks and rows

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
    EXPECT_EQ(boards, 300);
}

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
    EXPECT_EQ(boards, 300);
    EXPECT_LT(nulls, boards / 4);
}

}  // namespace
}  // namespace lexigrid
