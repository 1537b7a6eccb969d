/*
 * Routes each board request to one of two generators by an integer read when the request arrives,
 * so a new experiment value takes effect with the next board. The value source is process-wide
 * state, set and copied under one mutex.
 */
#include "puzzle/BoardGeneratorChoice.h"

#include <mutex>

#include "puzzle/BoardCreator.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {

namespace {

std::mutex& ExperimentLock() {
    static std::mutex lock;
    return lock;
}

BoardGeneratorChoice::ExperimentValueSource& ExperimentSource() {
    static BoardGeneratorChoice::ExperimentValueSource source;
    return source;
}

}  // namespace

void BoardGeneratorChoice::CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig,
                                              OnBoardCompleted onBoardCompleted) {
    switch (WordPlacementAlgo()) {
        case 0:
            BoardCreator::CreateBoard(std::move(boardConfig), std::move(onBoardCompleted));
            break;
        case 1:
            NewBoardCreatorHelper::CreateBoard(std::move(boardConfig), true, 0.25f, std::move(onBoardCompleted));
            break;
        default:
            NewBoardCreatorHelper::CreateBoard(std::move(boardConfig), true, 0.5f, std::move(onBoardCompleted));
            break;
    }
}

void BoardGeneratorChoice::SetExperimentValueSource(ExperimentValueSource source) {
    std::lock_guard<std::mutex> guard(ExperimentLock());
    ExperimentSource() = std::move(source);
}

int BoardGeneratorChoice::WordPlacementAlgo() {
    // The source is copied under the lock but called after its release. A source that itself calls
    // SetExperimentValueSource would otherwise block on a mutex its own thread holds.
    ExperimentValueSource source;
    {
        std::lock_guard<std::mutex> guard(ExperimentLock());
        source = ExperimentSource();
    }
    return source ? source("wordPlacementAlgo") : 0;
}

}  // namespace lexigrid
