#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/AttemptBudget.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/Position.h"
#include "puzzle/Random.h"

namespace lexigrid {

// The classic board creator: grows each word from a random start cell in a random direction,
// preferring spans that overlap letters already placed, keeps the best of repeated attempts and
// fills the rest of the grid so that no filter word can be read. Also the single entry point the
// game asks for boards through (CreateBoardWrapper).
class BoardCreator {
public:
    using OnBoardCompleted = std::function<void(std::shared_ptr<Board>)>;
    // Reads an experiment value by name; installed by the framework manager once it exists.
    using ExperimentValueSource = std::function<int(const std::string& experimentName)>;

    static constexpr int kPlacementCandidates = 20;

    // Picks the generator by the "wordPlacementAlgo" experiment and starts it on a worker thread;
    // onBoardCompleted runs later on the main thread (with null when no board could be made).
    static void CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted);
    // The classic creator on a worker thread.
    static void CreateBoard(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted);

    static void SetExperimentValueSource(ExperimentValueSource source);
    // 0 while no source is installed or no experiment maps the name.
    static int WordPlacementAlgo();

    // The job itself, on the calling thread: sorts boardConfig.words (longest first), and returns
    // the best board or null when a blank cell cannot be filled without forming a filter word.
    static std::shared_ptr<Board> GenerateBoard(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget);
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

    // (row step, column step), in the order the creator draws them from.
    static constexpr std::array<std::array<int32_t, 2>, 8> kDirections = {
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};

private:
    struct Job;
};

}  // namespace lexigrid
