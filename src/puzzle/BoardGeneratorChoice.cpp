/*
 * Picks between the classic creator and the line-scan generator and passes a board request on to
 * the one chosen. The game's path reads the experiment value, maps it to a generator and starts
 * that generator's own CreateBoard, while Generate runs one directly and hands back its board. The
 * names table serves both parsing and printing, so the two stay in step. The only shared state is
 * the installed experiment source, which is read and replaced under one mutex.
 */
#include "puzzle/BoardGeneratorChoice.h"

#include <array>
#include <mutex>
#include <utility>

#include "puzzle/BoardCreator.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {

namespace {

constexpr std::array<std::pair<BoardGenerator, const char*>, 3> kNames = {
    {{BoardGenerator::Classic, "classic"},
     {BoardGenerator::LineScanQuarter, "linescan25"},
     {BoardGenerator::LineScanHalf, "linescan50"}}};

// The game's line-scan boards always prefer crossing words.
constexpr bool kMaximizeCross = true;

// Both callers send Classic elsewhere before asking, so only the two line-scan generators reach
// this; whatever is not the quarter gets 0.5.
float StraightPortionOf(BoardGenerator generator) {
    return generator == BoardGenerator::LineScanQuarter ? 0.25f : 0.5f;
}

std::mutex& ExperimentLock() {
    static std::mutex lock;
    return lock;
}

// A function-local static is built on first use, so a source can be installed even while other
// globals are still being initialised. Touch it only while holding ExperimentLock().
BoardGeneratorChoice::ExperimentValueSource& ExperimentSource() {
    static BoardGeneratorChoice::ExperimentValueSource source;
    return source;
}

}  // namespace

BoardGenerator BoardGeneratorChoice::FromWordPlacementAlgo(int value) {
    switch (value) {
        case 0:
            return BoardGenerator::Classic;
        case 1:
            return BoardGenerator::LineScanQuarter;
        default:
            return BoardGenerator::LineScanHalf;
    }
}

std::optional<BoardGenerator> BoardGeneratorChoice::Named(std::string_view name) {
    for (const auto& [generator, text] : kNames)
        if (name == text) return generator;
    return std::nullopt;
}

const char* BoardGeneratorChoice::NameOf(BoardGenerator generator) {
    for (const auto& [g, text] : kNames)
        if (g == generator) return text;
    return "classic";
}

std::string BoardGeneratorChoice::NameList() {
    std::string list;
    for (size_t i = 0; i < kNames.size(); ++i) {
        // With three names, index 1 gets ", " and index 2, where i + 1 equals the size, gets " or
        // ".
        if (i) list += i + 1 == kNames.size() ? " or " : ", ";
        list += kNames[i].second;
    }
    return list;
}

std::shared_ptr<Board> BoardGeneratorChoice::Generate(BoardGenerator generator, BoardConfig& boardConfig,
                                                      Random& random, const AttemptBudget& budget,
                                                      const FilterWordIndex* filter) {
    // Only the classic creator takes the filter index; for a line-scan generator the argument has
    // no effect.
    if (generator == BoardGenerator::Classic)
        return filter ? BoardCreator::GenerateBoard(boardConfig, random, budget, *filter)
                      : BoardCreator::GenerateBoard(boardConfig, random, budget);
    return NewBoardCreatorHelper::GenerateBoard(boardConfig, kMaximizeCross, StraightPortionOf(generator), random,
                                                budget);
}

void BoardGeneratorChoice::CreateBoard(BoardGenerator generator, std::shared_ptr<BoardConfig> boardConfig,
                                       OnBoardCompleted onBoardCompleted) {
    if (generator == BoardGenerator::Classic) {
        BoardCreator::CreateBoard(std::move(boardConfig), std::move(onBoardCompleted));
        // Both arguments have been moved from by now, so control must not run on into the second
        // call.
        return;
    }
    NewBoardCreatorHelper::CreateBoard(std::move(boardConfig), kMaximizeCross, StraightPortionOf(generator),
                                       std::move(onBoardCompleted));
}

void BoardGeneratorChoice::CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig,
                                              OnBoardCompleted onBoardCompleted) {
    CreateBoard(FromWordPlacementAlgo(WordPlacementAlgo()), std::move(boardConfig), std::move(onBoardCompleted));
}

void BoardGeneratorChoice::SetExperimentValueSource(ExperimentValueSource source) {
    std::lock_guard<std::mutex> guard(ExperimentLock());
    ExperimentSource() = std::move(source);
}

int BoardGeneratorChoice::WordPlacementAlgo() {
    ExperimentValueSource source;
    {
        // The source is copied under the lock and called after it is released, so a source that
        // itself installs another one does not deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> guard(ExperimentLock());
        source = ExperimentSource();
    }
    return source ? source("wordPlacementAlgo") : 0;
}

}  // namespace lexigrid
