#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/AttemptBudget.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/Random.h"

namespace lexigrid {

// The generators a board can be made by: the classic creator, or the line-scan generator with a
// quarter or half of the words on rows and columns.
enum class BoardGenerator { Classic, LineScanQuarter, LineScanHalf };

// Chooses the generator and runs it. The game asks by the server-side "wordPlacementAlgo"
// experiment (0 classic, 1 line scan with a quarter straight, anything else line scan with half),
// the command line by name.
class BoardGeneratorChoice {
public:
    using OnBoardCompleted = std::function<void(std::shared_ptr<Board>)>;
    // Reads an experiment value by name; installed by the framework manager once it exists.
    using ExperimentValueSource = std::function<int(const std::string& experimentName)>;

    static BoardGenerator FromWordPlacementAlgo(int value);
    // "classic", "linescan25" or "linescan50"; nothing for any other name.
    static std::optional<BoardGenerator> Named(std::string_view name);
    static const char* NameOf(BoardGenerator generator);
    // The names for a usage line: "classic, linescan25 or linescan50".
    static std::string NameList();

    // One board on the calling thread. `filter`, when given, is FilterWordIndex::For of
    // boardConfig.filterWords, for a caller that makes many boards from one list.
    static std::shared_ptr<Board> Generate(BoardGenerator generator, BoardConfig& boardConfig, Random& random,
                                           const AttemptBudget& budget, const FilterWordIndex* filter = nullptr);
    // The generator on a worker thread; onBoardCompleted runs later on the main thread (with null when
    // no board could be made).
    static void CreateBoard(BoardGenerator generator, std::shared_ptr<BoardConfig> boardConfig,
                            OnBoardCompleted onBoardCompleted);
    // The game's entry point: the generator the experiment chooses.
    static void CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted);

    static void SetExperimentValueSource(ExperimentValueSource source);
    // 0 while no source is installed or no experiment maps the name.
    static int WordPlacementAlgo();
};

}  // namespace lexigrid
