/*
 * Checks how a board generator is picked and then run. The first test maps experiment numbers and
 * text names to generators; the second runs the picked generator and compares its board with that
 * of a direct call, using the same words, seed and attempt budget. ExpectSameBoard does the
 * comparing, so letters, used words and placements must match.
 */
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {
namespace {

TEST(BoardGeneratorChoice, TheExperimentValueAndTheNamesPickTheSameGenerators) {
    // Both 2 and -1 give LineScanHalf, so the number can't be recovered from the generator.
    const std::pair<int, BoardGenerator> values[] = {{0, BoardGenerator::Classic},
                                                     {1, BoardGenerator::LineScanQuarter},
                                                     {2, BoardGenerator::LineScanHalf},
                                                     {-1, BoardGenerator::LineScanHalf}};
    for (const auto& [value, generator] : values)
        EXPECT_EQ(BoardGeneratorChoice::FromWordPlacementAlgo(value), generator) << value;
    for (auto generator : {BoardGenerator::Classic, BoardGenerator::LineScanQuarter, BoardGenerator::LineScanHalf})
        EXPECT_EQ(BoardGeneratorChoice::Named(BoardGeneratorChoice::NameOf(generator)), generator);
    EXPECT_EQ(BoardGeneratorChoice::Named("linescan25"), BoardGenerator::LineScanQuarter);
    // Lookup is case-sensitive: "classic" is a known name, "Classic" gives an empty result.
    EXPECT_FALSE(BoardGeneratorChoice::Named("Classic"));
    EXPECT_FALSE(BoardGeneratorChoice::Named(""));
    EXPECT_EQ(BoardGeneratorChoice::NameList(), "classic, linescan25 or linescan50");
}

// The chooser runs each generator as its own entry points do: the same board for the same seed.
TEST(BoardGeneratorChoice, MakesTheBoardsOfTheGeneratorsThemselves) {
    BoardConfig base;
    base.rowSize = base.columnSize = 9;
    base.words = testing::Words({"apple", "pear", "plum", "melon", "grape", "kiwi", "lime"});
    base.filterWords = testing::Words({"xyz"});
    const auto filter = FilterWordIndex::For(base.filterWords);
    for (uint64_t seed : {1u, 2u, 3u}) {
        // Counted attempts rather than a time limit, so both sides try equally often however slow
        // the machine is.
        const auto budget = AttemptBudget::Attempts(3);
        auto made = [&](BoardGenerator generator, const FilterWordIndex* index) {
            // A copied config and a freshly seeded Random for each call, so no run inherits words
            // or draws from the one before.
            BoardConfig config = base;
            Random random(seed);
            return BoardGeneratorChoice::Generate(generator, config, random, budget, index);
        };
        BoardConfig classic = base;
        Random classicRandom(seed);
        const auto expectedClassic = BoardCreator::GenerateBoard(classic, classicRandom, budget);
        testing::ExpectSameBoard(made(BoardGenerator::Classic, nullptr), expectedClassic);
        // An index built beforehand from the same filter words must not change the board.
        testing::ExpectSameBoard(made(BoardGenerator::Classic, filter.get()), expectedClassic);
        for (auto [generator, portion] :
             {std::pair{BoardGenerator::LineScanQuarter, 0.25f}, std::pair{BoardGenerator::LineScanHalf, 0.5f}}) {
            Random random(seed);
            testing::ExpectSameBoard(made(generator, nullptr),
                                     NewBoardCreatorHelper::GenerateBoard(base, true, portion, random, budget));
        }
    }
}

}  // namespace
}  // namespace lexigrid
