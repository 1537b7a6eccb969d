#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/AttemptBudget.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/GridDirections.h"
#include "puzzle/Position.h"
#include "puzzle/Random.h"

namespace lexigrid {

// The classic board creator: grows each word from a random start cell in a random direction,
// preferring spans that overlap letters already placed, keeps the best of repeated attempts and
// fills the rest of the grid so that no filter word can be read.
class BoardCreator {
public:
    using OnBoardCompleted = BoardGeneratorChoice::OnBoardCompleted;
    using ExperimentValueSource = BoardGeneratorChoice::ExperimentValueSource;

    // Fitting spans weighed before a word is placed: a word with fewer places in the grid is never placed.
    static constexpr int kPlacementCandidates = 20;
    // The spans (start cell and direction) a word of `length` letters has in an empty rows x cols grid.
    static int64_t PlacesOnEmptyGrid(int32_t rows, int32_t cols, size_t length);

    // The game's entry point: the generator choice (BoardGeneratorChoice) under the creator's name.
    static void CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted) {
        BoardGeneratorChoice::CreateBoardWrapper(std::move(boardConfig), std::move(onBoardCompleted));
    }
    static void SetExperimentValueSource(ExperimentValueSource source) {
        BoardGeneratorChoice::SetExperimentValueSource(std::move(source));
    }
    static int WordPlacementAlgo() { return BoardGeneratorChoice::WordPlacementAlgo(); }

    // The classic creator on a worker thread.
    static void CreateBoard(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted);

    // The job itself, on the calling thread: sorts boardConfig.words (longest first), and returns
    // the best board or null when a blank cell cannot be filled without forming a filter word.
    static std::shared_ptr<Board> GenerateBoard(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget);
    // The same with the index of boardConfig.filterWords given (FilterWordIndex::For of that list), for
    // callers that make many boards from one list and would otherwise have it looked up per board. The
    // caller keeps it alive; nothing here counts references to it, which threads making boards side by
    // side would otherwise all write to.
    static std::shared_ptr<Board> GenerateBoard(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget,
                                                const FilterWordIndex& filter);
    // Seeded from the clock (or the RandomSource override), budget from the config.
    static std::shared_ptr<Board> GenerateBoard(BoardConfig& boardConfig);

    // The steps of a job, public for tests and tools.
    static void PlaceWordsOnBoard(const BoardConfig& boardConfig, Random& random, Board& board);
    static bool PlaceWordOnBoard(const BoardConfig& boardConfig, Random& random, Board& board,
                                 const std::u16string& word);
    static std::vector<Position> GetPossibleBoardIndices(const std::vector<std::vector<char16_t>>& boardCharacters,
                                                         char16_t startingChar);
    static bool PlaceWord(const BoardConfig& boardConfig, Board& board, const std::u16string& word,
                          Position startingPosition, std::array<int32_t, 2> direction);
    static bool CheckForFilterWord(const BoardConfig& boardConfig, const Board& board, Position position);

private:
    struct Job;
    // The index given, or null to look it up.
    static std::shared_ptr<Board> Generate(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget,
                                           const FilterWordIndex* filter);
};

}  // namespace lexigrid
