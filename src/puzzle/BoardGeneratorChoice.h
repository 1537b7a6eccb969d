#pragma once
#include <functional>
#include <memory>
#include <string>

#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"

namespace lexigrid {

// Chooses between the classic creator and the line-scan generator for every board the game asks
// for, by the server-side "wordPlacementAlgo" experiment: 0 classic, 1 line scan with a quarter of
// the words straight, anything else line scan with half of them straight.
class BoardGeneratorChoice {
public:
    using OnBoardCompleted = std::function<void(std::shared_ptr<Board>)>;
    // Reads an experiment value by name; installed by the framework manager once it exists.
    using ExperimentValueSource = std::function<int(const std::string& experimentName)>;

    // Starts the chosen generator on a worker thread; onBoardCompleted runs later on the main
    // thread (with null when no board could be made).
    static void CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted);

    static void SetExperimentValueSource(ExperimentValueSource source);
    // 0 while no source is installed or no experiment maps the name.
    static int WordPlacementAlgo();
};

}  // namespace lexigrid
